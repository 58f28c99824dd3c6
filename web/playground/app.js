// The playground: one call answered and explained as it is typed, and a catalogue answered and linted.
import * as brimsel from './module/brimsel.js';

const $ = (id) => document.getElementById(id);
const field = { candidate: $('candidate'), installed: $('installed'), kind: $('kind'), catalogue: $('catalogue') };
const keywords = [...$('kind-choice').options].map((option) => option.value).filter((value) => value !== '');

// The meaning of each result code, in the header's terms, and a symbol and frame that tell it apart
// without colour.
const results = {
  RESULT_APPLY: { symbol: '✓', meaning: 'Apply the candidate.' },
  RESULT_SKIP: { symbol: '−', meaning: 'Nothing to apply.' },
  RESULT_NOT_APPLICABLE: { symbol: '✗', meaning: 'The candidate may not be applied over what is installed.' },
  RESULT_INVALID: { symbol: '!', meaning: 'The call cannot be judged.' },
  RESULT_UNKNOWN: { symbol: '?', meaning: 'Not one of the four result codes.' },
};

// Long texts are shown in windows around what is marked, so that a megabyte does not stall the page.
const kShownWhole = 4000;
const kWindow = 160;
const kMarksShown = 200;
const kCatalogueRowsShown = 1000;

const defaults = {
  candidate: 'Foo-2.0',
  installed: 'Bar-1.0,7,Foo-1.0',
  kind: 'ADD-IN',
  catalogue: [
    'CORE 2.9.12&BASE 1.1.0\tBASE 1.1.5\tSYSTEM',
    'CORE 2.10.3&BASE 1.1.0\tCORE 2.9.12\tSYSTEM_UPDATESCHECK',
    'OPTA-1.20=on&CORE 2.50\tOPTB-3.00=ON&CORE 2.00,=OFF,OPTA-1.10=ON\tOPTION',
    'Foo-1.2& Base 3\tFoo-1.1&Base 4\tADD-IN',
  ].join('\n'),
};

function element(name, attributes = {}, ...children) {
  const made = document.createElement(name);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') made.className = value;
    else made.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children) {
    if (child === null || child === undefined) continue;
    made.append(child instanceof Node ? child : String(child));
  }
  return made;
}

// The index in a string of the character that holds byte `offset` of its UTF-8 form.
function charIndexOfByte(text, offset) {
  let bytes = 0;
  let index = 0;
  while (index < text.length) {
    const code = text.codePointAt(index);
    const size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (bytes + size > offset) return index;
    bytes += size;
    index += code > 0xffff ? 2 : 1;
  }
  return index;
}

// Control bytes show as their escapes, boxed, so that a tab or a newline can be seen and marked.
const controlNames = { 0x09: ['\\t', 'tab'], 0x0a: ['\\n', 'newline'], 0x0d: ['\\r', 'carriage return'] };

function visible(text) {
  const out = document.createDocumentFragment();
  let plain = '';
  for (const char of text) {
    const code = char.codePointAt(0);
    if (code < 0x20 || code === 0x7f) {
      if (plain) out.append(plain);
      plain = '';
      const hex = code.toString(16).toUpperCase().padStart(2, '0');
      const [shown, name] = controlNames[code] ?? [`\\x${hex}`, 'control byte'];
      out.append(element('span', { class: 'control', title: `${name} (0x${hex})` }, shown));
    } else {
      plain += char;
    }
  }
  if (plain) out.append(plain);
  return out;
}

// A text with marks: each mark is {start, end, label, kind} in characters; overlapping marks merge.
function markedText(text, marks) {
  const sorted = marks
    .filter((mark) => mark.start <= text.length)
    .sort((a, b) => a.start - b.start)
    .slice(0, kMarksShown);
  const out = element('span', { class: 'text' });
  const long = text.length > kShownWhole;
  let at = 0;
  const gap = (to) => {
    if (to <= at) return;
    if (!long || to - at <= 2 * kWindow) {
      out.append(visible(text.slice(at, to)));
    } else {
      const head = at === 0 ? 1000 : kWindow;
      out.append(visible(text.slice(at, at + head)));
      out.append(element('span', { class: 'elided' }, `… ${to - kWindow - (at + head)} characters not shown …`));
      out.append(visible(text.slice(to - kWindow, to)));
    }
    at = to;
  };
  for (const mark of sorted) {
    if (mark.start < at) continue;
    gap(mark.start);
    const end = Math.min(text.length, Math.max(mark.end, mark.start + 1));
    const shown = end > mark.start ? text.slice(mark.start, end) : ' ';
    out.append(element('mark', { class: mark.kind, title: mark.label }, visible(shown)));
    at = end;
  }
  gap(text.length);
  return out;
}

function resultBadge(name, value, into) {
  const result = results[name] ?? results.RESULT_UNKNOWN;
  into.className = `result ${name.toLowerCase().replaceAll('_', '-')}`;
  into.querySelector('.result-symbol').textContent = result.symbol;
  into.querySelector('.result-name').textContent = `${name} ${value}`;
  into.querySelector('.result-meaning').textContent = result.meaning;
}

function quotedField(field, kind) {
  if (!field) return element('td', {}, '—');
  const shown = field.text === '' ? element('span', { class: 'empty' }, 'empty') : element('code', {}, visible(field.text));
  const cell = element('td', {}, shown);
  if (field.at === null && field.text !== '') cell.append(' ', element('span', { class: 'default' }, '(not written)'));
  if (kind === 'version') cell.append(' ', element('span', { class: 'value' }, `(${field.value})`));
  if (kind === 'state') cell.append(' ', element('span', { class: 'value' }, field.on ? '(on)' : '(off)'));
  return cell;
}

function recordCells(record) {
  if (!record) return Array.from({ length: 5 }, () => element('td', {}, '—'));
  return [
    quotedField(record.name),
    quotedField(record.version, 'version'),
    record.state ? quotedField(record.state, 'state') : element('td', { class: 'state-column' }, '—'),
    quotedField(record.requiredName),
    quotedField(record.requiredVersion, 'version'),
  ];
}

function shortText(text) {
  if (text.length <= 200) return visible(text);
  return element('span', {}, visible(text.slice(0, 160)), element('span', { class: 'elided' }, ` … ${text.length - 160} more characters`));
}

function entryRow(label, at, text, record, status, rowClass) {
  const cells = recordCells(record);
  if (cells[2].className !== 'state-column') cells[2].classList.add('state-column');
  return element(
    'tr',
    { class: rowClass },
    element('th', { scope: 'row' }, label),
    element('td', {}, at),
    element('td', {}, element('code', {}, shortText(text))),
    ...cells,
    element('td', { class: 'status' }, status),
  );
}

function renderEntries(texts, explanation, findings) {
  const body = $('entries').querySelector('tbody');
  body.replaceChildren();
  const hasState = explanation.kind === 'OPTION';
  $('entries').classList.toggle('no-state', !hasState);
  const candidateRead = explanation.candidate !== null;
  body.append(
    entryRow(
      'Candidate',
      '—',
      texts.candidate,
      explanation.candidate,
      candidateRead ? 'read' : 'not read',
      candidateRead ? 'read' : 'unread',
    ),
  );
  if (explanation.kind === 'SYSTEM' || explanation.installed) {
    body.append(
      entryRow(
        'Installed',
        '—',
        texts.installed,
        explanation.installed,
        explanation.installed ? 'read' : 'not read',
        explanation.installed ? 'read' : 'unread',
      ),
    );
  }
  const nameless = explanation.nameless;
  for (const entry of explanation.entries) {
    let status;
    let rowClass;
    if (entry.deciding) {
      status = element('strong', {}, nameless ? '▶ decides, and has no name' : '▶ decides');
      rowClass = nameless ? 'deciding nameless' : 'deciding';
    } else if (nameless && entry.position > nameless.position) {
      status = `never read: hidden by entry ${nameless.position}`;
      rowClass = 'unread hidden-entry';
    } else if (entry.parsed && entry.record === null) {
      status = 'did not read';
      rowClass = 'failed';
    } else if (entry.parsed) {
      status = 'read';
      rowClass = 'read';
    } else {
      status = 'never read';
      rowClass = 'unread';
    }
    body.append(entryRow(`Entry ${entry.position}`, entry.at, entry.text, entry.record, status, rowClass));
  }
  const notes = [];
  if (nameless) {
    const words = findings.find((f) => f.name === 'nameless-entry' && f.in === 'installed' && f.at === explanation.entries[nameless.position - 1]?.at);
    notes.push(
      element('strong', {}, `Entry ${nameless.position} has no name and decides. `),
      words ? `lint: ${words.message}` : '',
      nameless.hidden > 0 ? ` (from offset ${nameless.from} on).` : '',
    );
  }
  if (explanation.entryCount > explanation.entries.length)
    notes.push(` The list holds ${explanation.entryCount} entries; the first ${explanation.entries.length} are listed.`);
  $('entries-note').hidden = notes.length === 0;
  $('entries-note').replaceChildren(...notes);
}

function renderTexts(texts, explanation, findings) {
  const list = $('marked-texts');
  list.replaceChildren();
  for (const which of ['candidate', 'installed', 'kind']) {
    const text = texts[which];
    const marks = findings
      .filter((finding) => finding.in === which)
      .map((finding) => {
        const start = charIndexOfByte(text, finding.at);
        let end = start + 1;
        const capped = explanation.capped.find((c) => c.in === which && c.at === finding.at);
        if (finding.name === 'value-cap' && capped) end = charIndexOfByte(text, capped.at + capped.size);
        if (finding.name === 'unknown-kind') end = Math.max(start + 1, text.length);
        return { start, end, label: `${finding.message} [${finding.name}]`, kind: finding.name };
      });
    const title = which === 'installed' ? 'Installed' : which === 'kind' ? 'Kind' : 'Candidate';
    list.append(element('dt', {}, title), element('dd', {}, markedText(text, marks)));
  }
  const items = $('findings');
  items.replaceChildren();
  for (const finding of findings.slice(0, kMarksShown)) {
    const answered =
      finding.name === 'byte-outside-set' && explanation.refused?.in === finding.in && explanation.refused?.at === finding.at;
    items.append(
      element(
        'li',
        { class: finding.name },
        element('span', { class: 'where' }, `${finding.in}, offset ${finding.at}`),
        ' ',
        element('span', { class: 'hazard' }, `[${finding.name}]`),
        ' ',
        finding.message,
        answered ? element('strong', { class: 'answered' }, ' (this byte answered the call)') : null,
      ),
    );
  }
  if (findings.length === 0) items.append(element('li', { class: 'clean' }, 'lint finds nothing in this call.'));
  if (findings.length > kMarksShown) items.append(element('li', {}, `and ${findings.length - kMarksShown} more findings`));
}

// The note under a field whose text the call reads only up to a zero byte.
function zeroNote(which, text) {
  const note = $(`${which}-note`);
  const zero = text.indexOf('\0');
  if (which === 'kind') {
    note.textContent =
      zero >= 0
        ? 'The kind holds a zero byte: the call reads it only up to there.'
        : 'Choose one of the six keywords, or type any text: the call matches it whole, and case counts.';
    return;
  }
  note.hidden = zero < 0;
  if (zero >= 0) note.textContent = `A zero byte at offset ${brimsel.bytesOf(text.slice(0, zero)).length} ends the text: the call reads only what is before it.`;
}

function texts() {
  return { candidate: field.candidate.value, installed: field.installed.value, kind: field.kind.value };
}

function showFailure(failure) {
  $('failure').hidden = failure === null;
  $('failure').textContent = failure === null ? '' : `Not answered: ${failure.message}`;
}

function updateCall() {
  const now = texts();
  $('kind-choice').value = keywords.includes(now.kind) ? now.kind : '';
  for (const which of ['candidate', 'installed', 'kind']) zeroNote(which, now[which]);
  let explanation;
  let findings;
  try {
    explanation = brimsel.explain(now.candidate, now.installed, now.kind);
    findings = brimsel.lintCall(now.candidate, now.installed, now.kind);
  } catch (failure) {
    showFailure(failure);
    return;
  }
  showFailure(null);
  // The texts that the call read: what is before a zero byte.
  const read = {};
  for (const which of ['candidate', 'installed', 'kind']) {
    const zero = now[which].indexOf('\0');
    read[which] = zero < 0 ? now[which] : now[which].slice(0, zero);
  }
  resultBadge(explanation.name, explanation.result, $('result'));
  $('explanation').textContent = explanation.text;
  renderTexts(read, explanation, findings);
  renderEntries(read, explanation, findings);
}

function parseErrors(errors) {
  const byLine = new Map();
  for (const error of errors) {
    const match = /^brimsel: <stdin>:(\d+): (.*)$/.exec(error);
    if (match) byLine.set(Number(match[1]), match[2]);
  }
  return byLine;
}

function markedLine(line, findings) {
  const marks = findings.map((finding) => {
    const start = charIndexOfByte(line, finding.column - 1);
    return { start, end: start + 1, label: `${finding.message} [${finding.name}]`, kind: finding.name };
  });
  return markedText(line, marks);
}

function updateCatalogue() {
  const text = field.catalogue.value;
  let answers;
  let linted;
  try {
    answers = brimsel.batch(text);
    linted = brimsel.lint(text);
  } catch (failure) {
    $('catalogue-summary').textContent = `Not answered: ${failure.message}`;
    return;
  }
  const answerOf = new Map(answers.answers.map((answer) => [answer.line, answer]));
  const malformed = parseErrors(answers.errors);
  const findingsOf = new Map();
  for (const finding of linted.findings) {
    if (!findingsOf.has(finding.line)) findingsOf.set(finding.line, []);
    findingsOf.get(finding.line).push(finding);
  }
  const lines = text.split('\n');
  if (lines.length > 1 && lines.at(-1) === '') lines.pop();
  const body = $('catalogue-lines').querySelector('tbody');
  body.replaceChildren();
  const shown = Math.min(lines.length, kCatalogueRowsShown);
  for (let index = 0; index < shown; index++) {
    const number = index + 1;
    const line = lines[index];
    const answer = answerOf.get(number);
    const findings = findingsOf.get(number) ?? [];
    let answerCell;
    if (answer) {
      const result = results[answer.name] ?? results.RESULT_UNKNOWN;
      answerCell = element(
        'td',
        { class: `answer ${answer.name.toLowerCase().replaceAll('_', '-')}` },
        element('span', { class: 'result-symbol', 'aria-hidden': 'true' }, result.symbol),
        ' ',
        `${answer.result}\t${answer.name}`,
      );
    } else if (malformed.has(number)) {
      answerCell = element('td', { class: 'answer malformed' }, element('strong', {}, 'malformed: '), malformed.get(number));
    } else {
      answerCell = element('td', { class: 'answer none' }, 'no call');
    }
    const findingList = element('ul', { class: 'findings' });
    for (const finding of findings)
      findingList.append(
        element(
          'li',
          { class: finding.name },
          element('span', { class: 'where' }, `${finding.line}:${finding.column}`),
          ' ',
          `warning: ${finding.message} `,
          element('span', { class: 'hazard' }, `[${finding.name}]`),
        ),
      );
    body.append(
      element(
        'tr',
        { class: findings.length > 0 ? 'has-findings' : undefined },
        element('th', { scope: 'row' }, number),
        element('td', {}, element('code', {}, markedLine(line, findings))),
        answerCell,
        element('td', {}, findings.length > 0 ? findingList : ''),
      ),
    );
  }
  $('catalogue-more').hidden = lines.length <= shown;
  $('catalogue-more').textContent = `${lines.length - shown} more lines are answered but not listed.`;
  const calls = answers.answers.length;
  $('catalogue-summary').textContent =
    `${calls} call${calls === 1 ? '' : 's'} answered, ${malformed.size} malformed line${malformed.size === 1 ? '' : 's'}, ` +
    `${linted.findings.length} finding${linted.findings.length === 1 ? '' : 's'} (lint exit status ${linted.status}).`;
}

// The state in the fragment: nothing leaves the page.
function wellFormed(text) {
  return typeof text.toWellFormed === 'function' ? text.toWellFormed() : text.replace(/[\ud800-\udfff]/gu, '\ufffd');
}

const fragmentKeys = { candidate: 'c', installed: 'i', kind: 'k', catalogue: 'catalogue' };

function fragment() {
  return (
    '#' +
    Object.entries(fragmentKeys)
      .map(([which, key]) => `${key}=${encodeURIComponent(wellFormed(field[which].value))}`)
      .join('&')
  );
}

const kLinkMax = 1 << 20;

function updateShare() {
  const hash = fragment();
  const link = $('share');
  if (hash.length > kLinkMax) {
    link.removeAttribute('href');
    $('share-note').textContent = 'These texts are too long to share by link.';
    return;
  }
  link.href = hash;
  $('share-note').textContent = '';
  try {
    history.replaceState(null, '', hash);
  } catch {
    // A browser may refuse a long address; the link still holds it.
  }
}

function restore() {
  const hash = location.hash.slice(1);
  if (!hash) return false;
  const params = new URLSearchParams(hash.replaceAll('+', '%2B'));
  let any = false;
  for (const [which, key] of Object.entries(fragmentKeys)) {
    const value = params.get(key);
    if (value === null) continue;
    field[which].value = value;
    any = true;
  }
  return any;
}

let callPending = false;
let cataloguePending = false;
let sharePending = null;

function schedule(call, catalogue) {
  callPending ||= call;
  cataloguePending ||= catalogue;
  requestAnimationFrame(() => {
    if (callPending) updateCall();
    if (cataloguePending) updateCatalogue();
    callPending = false;
    cataloguePending = false;
  });
  clearTimeout(sharePending);
  sharePending = setTimeout(updateShare, 250);
}

for (const which of ['candidate', 'installed', 'kind']) field[which].addEventListener('input', () => schedule(true, false));
field.catalogue.addEventListener('input', () => schedule(false, true));
$('kind-choice').addEventListener('change', () => {
  if ($('kind-choice').value !== '') field.kind.value = $('kind-choice').value;
  schedule(true, false);
});

// Tab types a tab in the catalogue, as its fields need; Escape first lets Tab leave the field.
let escaped = false;
field.catalogue.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') {
    escaped = true;
    return;
  }
  if (event.key === 'Tab' && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && !escaped) {
    event.preventDefault();
    field.catalogue.setRangeText('\t', field.catalogue.selectionStart, field.catalogue.selectionEnd, 'end');
    field.catalogue.dispatchEvent(new Event('input'));
  }
  escaped = false;
});
field.catalogue.addEventListener('blur', () => {
  escaped = false;
});

$('call-form').addEventListener('submit', (event) => event.preventDefault());
$('copy-link').addEventListener('click', async () => {
  updateShare();
  const address = $('share').href;
  if (!address) return;
  try {
    await navigator.clipboard.writeText(address);
    $('share-note').textContent = 'Link copied.';
  } catch {
    $('share-note').textContent = 'Copy the link from the address bar.';
  }
});
window.addEventListener('hashchange', () => {
  if (location.hash === fragment()) return;
  if (restore()) {
    updateCall();
    updateCatalogue();
  }
});

if (!restore()) for (const which of Object.keys(defaults)) field[which].value = defaults[which];
updateCall();
updateCatalogue();
updateShare();
document.documentElement.dataset.ready = 'true';

// The playground: one call answered and explained as it is typed, and a catalogue answered and linted.
// The calls run in worker.js; this thread only shows their answers, in bounded pieces.

const $ = (id) => document.getElementById(id);
const field = { candidate: $('candidate'), installed: $('installed'), kind: $('kind'), catalogue: $('catalogue') };
const keywords = [...$('kind-choice').options].map((option) => option.value).filter((value) => value !== '');

// The meaning of each result code, in the header's terms, and a symbol that tells it apart without colour.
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
const kExplanationShown = 60000;
const kExplanationTail = 6000;
const kEntriesShown = 250;
const kLinkMax = 1 << 20;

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

const encoder = new TextEncoder();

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

// For a text, a function from the offset of a byte of its UTF-8 form to the index of the character
// that holds it; made once a text, since a megabyte may carry many marks.
function byteIndex(text) {
  // eslint-disable-next-line no-control-regex
  if (!/[^\x00-\x7f]/.test(text)) return (offset) => Math.min(offset, text.length);
  const charOf = new Uint32Array(encoder.encode(text).length + 1);
  let bytes = 0;
  let index = 0;
  while (index < text.length) {
    const code = text.codePointAt(index);
    const size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    charOf.fill(index, bytes, bytes + size);
    bytes += size;
    index += code > 0xffff ? 2 : 1;
  }
  charOf[bytes] = index;
  return (offset) => charOf[Math.min(offset, bytes)];
}

// Control bytes show as their escapes, boxed, so that a tab or a newline can be seen and marked.
const controlNames = { 0x09: ['⇥', 'tab'], 0x0a: ['↵', 'newline'], 0x0d: ['\\r', 'carriage return'] };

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

// A text with marks, each {start, end, label, kind} in characters; a mark inside an earlier one is dropped.
function markedText(text, marks) {
  const sorted = marks.filter((mark) => mark.start <= text.length).sort((a, b) => a.start - b.start);
  const out = element('span', { class: 'text' });
  const long = text.length > kShownWhole;
  let at = 0;
  const gap = (to) => {
    if (to <= at) return;
    if (!long || to - at <= 2 * kWindow + 1000) {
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

function resultClass(name) {
  return name.toLowerCase().replaceAll('_', '-');
}

function resultBadge(name, value, into) {
  const result = results[name] ?? results.RESULT_UNKNOWN;
  into.className = `result ${resultClass(name)}`;
  into.querySelector('.result-symbol').textContent = result.symbol;
  into.querySelector('.result-name').textContent = `${name} ${value}`;
  into.querySelector('.result-meaning').textContent = result.meaning;
}

function shortText(text) {
  if (text.length <= 200) return visible(text);
  return element(
    'span',
    {},
    visible(text.slice(0, 160)),
    element('span', { class: 'elided' }, ` … ${text.length - 160} more characters`),
  );
}

function fieldCell(read, kind) {
  const shown = read.text === '' ? element('span', { class: 'empty' }, 'empty') : element('code', {}, shortText(read.text));
  const cell = element('td', { class: kind === 'state' ? 'state-column' : undefined }, shown);
  if (read.at === null && read.text !== '') cell.append(' ', element('span', { class: 'default' }, '(not written)'));
  if (kind === 'version') cell.append(' ', element('span', { class: 'value' }, `(${read.value})`));
  if (kind === 'state') cell.append(' ', element('span', { class: 'value' }, read.on ? '(on)' : '(off)'));
  return cell;
}

function recordCells(record) {
  if (!record)
    return [0, 1, 2, 3, 4].map((i) => element('td', { class: i === 2 ? 'state-column' : undefined }, '—'));
  return [
    fieldCell(record.name),
    fieldCell(record.version, 'version'),
    record.state ? fieldCell(record.state, 'state') : element('td', { class: 'state-column' }, '—'),
    fieldCell(record.requiredName),
    fieldCell(record.requiredVersion, 'version'),
  ];
}

function entryRow(label, at, text, record, status, rowClass) {
  return element(
    'tr',
    { class: rowClass },
    element('th', { scope: 'row' }, label),
    element('td', {}, at),
    element('td', {}, element('code', {}, shortText(text))),
    ...recordCells(record),
    element('td', { class: 'status' }, status),
  );
}

// Each cell names its column, for the stacked rows of a narrow screen.
function labelCells(table) {
  const names = [...table.querySelectorAll('thead th')].map((th) => th.textContent);
  for (const row of table.tBodies[0].rows) [...row.cells].forEach((cell, i) => (cell.dataset.label = names[i]));
}

function renderEntries(texts, explanation, findings) {
  const body = $('entries').querySelector('tbody');
  body.replaceChildren();
  $('entries').classList.toggle('no-state', explanation.kind !== 'OPTION');
  const readOrNot = (record) => [record ? 'read' : 'not read', record ? 'read' : 'unread'];
  body.append(entryRow('Candidate', '—', texts.candidate, explanation.candidate, ...readOrNot(explanation.candidate)));
  if (explanation.kind === 'SYSTEM' || explanation.installed)
    body.append(entryRow('Installed', '—', texts.installed, explanation.installed, ...readOrNot(explanation.installed)));
  const nameless = explanation.nameless;
  for (const entry of explanation.entries.slice(0, kEntriesShown)) {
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
    const decider = explanation.entries[nameless.position - 1];
    const words = findings.find((f) => f.name === 'nameless-entry' && f.in === 'installed' && f.at === decider?.at);
    notes.push(
      element('strong', {}, `Entry ${nameless.position} has no name and decides. `),
      words ? `lint: ${words.message}` : '',
      nameless.hidden > 0 ? ` (from offset ${nameless.from} on).` : '',
    );
  }
  const listed = Math.min(explanation.entries.length, kEntriesShown);
  if (explanation.entryCount > listed)
    notes.push(` The list holds ${explanation.entryCount} entries; the first ${listed} are listed.`);
  labelCells($('entries'));
  $('entries-note').hidden = notes.length === 0;
  $('entries-note').replaceChildren(...notes);
}

function renderTexts(texts, explanation, findings) {
  const list = $('marked-texts');
  list.replaceChildren();
  for (const which of ['candidate', 'installed', 'kind']) {
    const text = texts[which];
    const charAt = byteIndex(text);
    const marks = findings
      .filter((finding) => finding.in === which)
      .slice(0, kMarksShown)
      .map((finding) => {
        const start = charAt(finding.at);
        let end = start + 1;
        const capped = explanation.capped.find((c) => c.in === which && c.at === finding.at);
        if (finding.name === 'value-cap' && capped) end = charAt(capped.at + capped.size);
        if (finding.name === 'unknown-kind') end = Math.max(start + 1, text.length);
        return { start, end, label: `${finding.message} [${finding.name}]`, kind: finding.name };
      });
    const title = { candidate: 'Candidate', installed: 'Installed', kind: 'Kind' }[which];
    list.append(element('dt', {}, title), element('dd', {}, markedText(text, marks)));
  }
  const items = $('findings');
  items.replaceChildren();
  for (const finding of findings.slice(0, kMarksShown)) {
    const answered =
      finding.name === 'byte-outside-set' &&
      explanation.refused?.in === finding.in &&
      explanation.refused?.at === finding.at;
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
        finding.note
          ? element('span', { class: 'note-line' }, element('span', { class: 'where' }, `${finding.note.in}, offset ${finding.note.at}`), ` note: ${finding.note.message}`)
          : null,
      ),
    );
  }
  if (findings.length === 0) items.append(element('li', { class: 'clean' }, 'lint finds nothing in this call.'));
  if (findings.length > kMarksShown) items.append(element('li', {}, `and ${findings.length - kMarksShown} more findings`));
}

const kindNote = $('kind-note').textContent;

// The note under a field whose text the call reads only up to a zero byte.
function zeroNote(which, text) {
  const note = $(`${which}-note`);
  const zero = text.indexOf('\0');
  if (which === 'kind') {
    note.textContent = zero >= 0 ? 'The kind holds a zero byte: the call reads it only up to there.' : kindNote;
    return;
  }
  note.hidden = zero < 0;
  if (zero >= 0)
    note.textContent = `A zero byte at offset ${encoder.encode(text.slice(0, zero)).length} ends the text: the call reads only what is before it.`;
}

function texts() {
  return { candidate: field.candidate.value, installed: field.installed.value, kind: field.kind.value };
}

// The texts that a call reads: what is before a zero byte.
function readTexts(now) {
  const read = {};
  for (const which of ['candidate', 'installed', 'kind']) {
    const zero = now[which].indexOf('\0');
    read[which] = zero < 0 ? now[which] : now[which].slice(0, zero);
  }
  return read;
}

function showFailure(failure) {
  $('failure').hidden = failure === null;
  $('failure').textContent = failure === null ? '' : `Not answered: ${failure}`;
}

let shownExplanation = '';

// The explanation whole, or for a long one its start and end, with a button that shows it whole.
function renderExplanation(text, whole = false) {
  const pre = $('explanation');
  const button = $('explanation-whole');
  if (text.length <= kExplanationShown || whole) {
    pre.textContent = text;
    button.hidden = true;
    return;
  }
  const head = text.slice(0, text.lastIndexOf('\n', kExplanationShown - kExplanationTail) + 1);
  const tail = text.slice(text.indexOf('\n', text.length - kExplanationTail) + 1);
  const hidden = text.slice(head.length, text.length - tail.length).split('\n').length - 1;
  pre.replaceChildren(head, element('span', { class: 'elided' }, `… ${hidden} lines not shown …\n`), tail);
  button.hidden = false;
  button.textContent = `Show the whole explanation (${text.length} characters)`;
}

function updateCall(now, reply) {
  $('kind-choice').value = keywords.includes(now.kind) ? now.kind : '';
  for (const which of ['candidate', 'installed', 'kind']) zeroNote(which, now[which]);
  if (reply.failure) {
    showFailure(reply.failure);
    return;
  }
  showFailure(null);
  const { explanation, findings } = reply;
  const read = readTexts(now);
  shownExplanation = explanation.text;
  resultBadge(explanation.name, explanation.result, $('result'));
  renderExplanation(explanation.text);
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
  const charAt = byteIndex(line);
  const marks = findings.slice(0, kMarksShown).map((finding) => {
    const start = charAt(finding.column - 1);
    return { start, end: start + 1, label: `${finding.message} [${finding.name}]`, kind: finding.name };
  });
  return markedText(line, marks);
}

function answerCell(number, answer, malformed) {
  if (answer) {
    const result = results[answer.name] ?? results.RESULT_UNKNOWN;
    return element(
      'td',
      { class: `answer ${resultClass(answer.name)}` },
      element('span', { class: 'result-symbol', 'aria-hidden': 'true' }, result.symbol),
      ' ',
      `${answer.result}\t${answer.name}`,
    );
  }
  if (malformed.has(number))
    return element('td', { class: 'answer malformed' }, element('strong', {}, 'malformed: '), malformed.get(number));
  return element('td', { class: 'answer none' }, 'no call');
}

function findingList(findings) {
  const list = element('ul', { class: 'findings' });
  for (const finding of findings)
    list.append(
      element(
        'li',
        { class: finding.name },
        element('span', { class: 'where' }, `${finding.line}:${finding.column}:`),
        ' ',
        `${finding.severity ?? 'warning'}: ${finding.message} `,
        element('span', { class: 'hazard' }, `[${finding.name}]`),
        finding.note
          ? element('span', { class: 'note-line' }, element('span', { class: 'where' }, `${finding.line}:${finding.note.column}:`), ` note: ${finding.note.message}`)
          : null,
      ),
    );
  return list;
}

function updateCatalogue(text, reply) {
  if (reply.failure) {
    $('catalogue-summary').textContent = `Not answered: ${reply.failure}`;
    return;
  }
  const { batch, lint } = reply;
  const answerOf = new Map(batch.answers.map((answer) => [answer.line, answer]));
  const malformed = parseErrors(batch.errors);
  const findingsOf = new Map();
  for (const finding of lint.findings) {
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
    const findings = findingsOf.get(number) ?? [];
    body.append(
      element(
        'tr',
        { class: findings.length > 0 ? 'has-findings' : undefined },
        element('th', { scope: 'row' }, number),
        element('td', {}, element('code', {}, markedLine(lines[index], findings))),
        answerCell(number, answerOf.get(number), malformed),
        element('td', {}, findings.length > 0 ? findingList(findings) : ''),
      ),
    );
  }
  labelCells($('catalogue-lines'));
  $('catalogue-more').hidden = lines.length <= shown;
  $('catalogue-more').textContent = `${lines.length - shown} more lines are answered but not listed.`;
  const calls = batch.answers.length;
  const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;
  $('catalogue-summary').textContent =
    `${plural(calls, 'call')} answered, ${plural(malformed.size, 'malformed line')}, ` +
    `${plural(lint.findings.length, 'finding')} (lint exit status ${lint.status}).`;
}

// The state lives in the fragment, which no request carries.
const fragmentKeys = { candidate: 'c', installed: 'i', kind: 'k', catalogue: 'catalogue' };

function wellFormed(text) {
  return typeof text.toWellFormed === 'function' ? text.toWellFormed() : text.replace(/[\ud800-\udfff]/gu, '\ufffd');
}

function fragment() {
  return (
    '#' +
    Object.entries(fragmentKeys)
      .map(([which, key]) => `${key}=${encodeURIComponent(wellFormed(field[which].value))}`)
      .join('&')
  );
}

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

// One request at a time goes to the worker; texts typed meanwhile wait for its answer, and only the
// latest of them are sent. The page is busy (data-busy) until the latest texts are answered.
const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
let workerReady = false;
let inFlight = null;
let callWaiting = false;
let catalogueWaiting = false;
let sharePending = null;

function send() {
  if (!workerReady || inFlight !== null || (!callWaiting && !catalogueWaiting)) return;
  inFlight = { texts: texts(), catalogue: catalogueWaiting ? field.catalogue.value : undefined };
  worker.postMessage({
    call: callWaiting ? [inFlight.texts.candidate, inFlight.texts.installed, inFlight.texts.kind] : undefined,
    catalogue: inFlight.catalogue,
  });
  callWaiting = false;
  catalogueWaiting = false;
}

worker.onmessage = ({ data }) => {
  if (data.ready) {
    workerReady = true;
    send();
    return;
  }
  const request = inFlight;
  inFlight = null;
  // An answer to texts changed since is not shown: the newer texts go next.
  if (data.call && !callWaiting) updateCall(request.texts, data.call);
  if (data.catalogue && !catalogueWaiting) updateCatalogue(request.catalogue, data.catalogue);
  if (callWaiting || catalogueWaiting) {
    send();
  } else {
    delete document.documentElement.dataset.busy;
    document.documentElement.dataset.ready = 'true';
  }
};

worker.onerror = (event) => showFailure(`the page's worker failed: ${event.message}`);

function schedule(call, catalogue) {
  callWaiting ||= call;
  catalogueWaiting ||= catalogue;
  document.documentElement.dataset.busy = 'true';
  send();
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
$('explanation-whole').addEventListener('click', () => renderExplanation(shownExplanation, true));
window.addEventListener('hashchange', () => {
  if (location.hash !== fragment() && restore()) schedule(true, true);
});

if (!restore()) for (const which of Object.keys(defaults)) field[which].value = defaults[which];
updateShare();
schedule(true, true);

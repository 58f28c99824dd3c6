// The view of one call: its result, the explanation word for word, the texts with lint's findings
// marked, the entries as the check read them, and the command line that makes the same call.
import { commandLine } from './command-line.js';
import { initLines, linesKeys, renderLines, shownLines } from './explanation-lines.js';
import {
  $,
  byteIndex,
  element,
  encoder,
  field,
  focusableIfScrolled,
  holdsHidden,
  labelCells,
  markedText,
  resultClass,
  results,
  shortText,
} from './util.js';

const keywords = [...$('kind-choice').options].map((option) => option.value).filter((value) => value !== '');

const kMarksShown = 200;
const kEntriesShown = 250;
const kCommandShown = 2000;

const names = ['candidate', 'installed', 'kind'];

/** The texts in the fields, as the call gets them. */
export function texts() {
  return { candidate: field.candidate.value, installed: field.installed.value, kind: field.kind.value };
}

// The texts that a call reads: what is before a zero byte.
function readTexts(now) {
  const read = {};
  for (const which of names) {
    const zero = now[which].indexOf('\0');
    read[which] = zero < 0 ? now[which] : now[which].slice(0, zero);
  }
  return read;
}

function resultBadge(name, value, into) {
  const result = results[name] ?? results.RESULT_UNKNOWN;
  into.className = `result ${resultClass(name)}`;
  into.querySelector('.result-symbol').textContent = result.symbol;
  into.querySelector('.result-name').textContent = `${name} ${value}`;
  into.querySelector('.result-meaning').textContent = result.meaning;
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

function entryRow(label, at, text, record, status, rowClass, data) {
  return element(
    'tr',
    { class: rowClass, ...data },
    element('th', { scope: 'row' }, label),
    element('td', {}, at),
    element('td', {}, element('code', {}, shortText(text))),
    ...recordCells(record),
    element('td', { class: 'status' }, status),
  );
}

function renderEntries(read, explanation, findings) {
  const body = $('entries').querySelector('tbody');
  body.replaceChildren();
  $('entries').classList.toggle('no-state', explanation.kind !== 'OPTION');
  const readOrNot = (record) => [record ? 'read' : 'not read', record ? 'read' : 'unread'];
  const row = (label, which, record) =>
    entryRow(label, '—', read[which], record, ...readOrNot(record), { 'data-text': which });
  body.append(row('Candidate', 'candidate', explanation.candidate));
  if (explanation.kind === 'SYSTEM' || explanation.installed) body.append(row('Installed', 'installed', explanation.installed));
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
    const data = { 'data-entry': entry.position };
    body.append(entryRow(`Entry ${entry.position}`, entry.at, entry.text, entry.record, status, rowClass, data));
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
  if (explanation.entriesRead > listed)
    notes.push(` The call read ${explanation.entriesRead} entries; the first ${listed} are listed.`);
  const unread = explanation.unread;
  if (unread && !(nameless && unread.count !== null)) {
    const which = unread.count === null ? 'The rest of the list' : unread.count === 1 ? 'The entry behind it' : `The ${unread.count} entries behind it`;
    notes.push(` ${which}, from offset ${unread.at} on, ${unread.count === 1 ? 'is' : 'are'} never read.`);
  }
  labelCells($('entries'));
  $('entries-note').hidden = notes.length === 0;
  $('entries-note').replaceChildren(...notes);
}

// The spans of the installed text that lines of the explanation speak of: entries, by their offsets and
// sizes as the call read them, and the bytes behind the entry where it ended, never read.
const kSpansShown = 250;

function installedSpans(text, charAt, explanation, linked) {
  const spans = explanation.entries
    .filter((entry) => linked.entries.has(entry.position))
    .slice(0, kSpansShown)
    .map((entry) => ({
      start: charAt(entry.at),
      end: charAt(entry.at + entry.size),
      attributes: { class: 'entry-text', 'data-entry': entry.position },
    }));
  if (linked.unread && explanation.unread) {
    const start = charAt(explanation.unread.at);
    if (spans.length === 0 || spans.at(-1).end <= start)
      spans.push({ start, end: text.length, attributes: { class: 'unread-text' } });
  }
  return spans;
}

function renderTexts(read, explanation, findings, linked) {
  const list = $('marked-texts');
  list.replaceChildren();
  for (const which of names) {
    const text = read[which];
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
        const label = `${finding.message} [${finding.name}]`;
        return { start, end, label, kind: finding.name, bytes: finding.name === 'byte-outside-set', at: finding.at };
      });
    // A capped value that the explanation names is marked too where lint finds nothing there, as for a
    // value that the call read but did not compare.
    for (const capped of explanation.capped.slice(0, kMarksShown)) {
      if (capped.in !== which || findings.some((f) => f.name === 'value-cap' && f.in === which && f.at === capped.at))
        continue;
      const label = `this version counts as 2147483647, the cap, as brimsel check --explain says [value-cap]`;
      marks.push({ start: charAt(capped.at), end: charAt(capped.at + capped.size), label, kind: 'value-cap', at: capped.at });
    }
    const title = { candidate: 'Candidate', installed: 'Installed', kind: 'Kind' }[which];
    const spans = which === 'installed' ? installedSpans(text, charAt, explanation, linked) : [];
    list.append(element('dt', {}, title), element('dd', {}, markedText(text, marks, spans, { 'data-text': which })));
  }
  focusableIfScrolled(list);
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
          ? element(
              'span',
              { class: 'note-line' },
              element('span', { class: 'where' }, `${finding.note.in}, offset ${finding.note.at}`),
              ` note: ${finding.note.message}`,
            )
          : null,
      ),
    );
  }
  if (findings.length === 0) items.append(element('li', { class: 'clean' }, 'lint finds nothing in this call.'));
  if (findings.length > kMarksShown) items.append(element('li', {}, `and ${findings.length - kMarksShown} more findings`));
}

const kindNote = $('kind-note').textContent;

// The note under a field: a zero byte ends what the call reads; a kind's bytes that do not show.
function fieldNote(which, text) {
  const note = $(`${which}-note`);
  const zero = text.indexOf('\0');
  if (which === 'kind') {
    if (zero >= 0) note.textContent = 'The kind holds a zero byte: the call reads it only up to there.';
    else if (text.includes('\n'))
      note.textContent = 'The kind holds a line break (↵ under the texts): the call matches the kind whole, line break and all.';
    else if (holdsHidden(text))
      note.textContent =
        'The kind holds a byte that does not show, written as its escape under the texts: the call matches the kind whole, with it.';
    else note.textContent = kindNote;
    return;
  }
  note.hidden = zero < 0;
  if (zero >= 0)
    note.textContent = `A zero byte at offset ${encoder.encode(text.slice(0, zero)).length} ends the text: the call reads only what is before it.`;
}

// A text field as tall as its lines, up to a few: a line break typed or pasted is seen.
const leastRows = new Map(names.map((which) => [which, Number(field[which].getAttribute('rows'))]));
const kMostRows = 6;

function fitRows(which) {
  const text = field[which].value;
  let lines = 1;
  for (let at = text.indexOf('\n'); at >= 0 && lines < kMostRows; at = text.indexOf('\n', at + 1)) lines++;
  field[which].rows = Math.max(leastRows.get(which), lines);
}

export function fitFields() {
  for (const which of names) fitRows(which);
}

export function showFailure(failure) {
  $('failure').hidden = failure === null;
  $('failure').textContent = failure === null ? '' : `Not answered: ${failure}`;
}

// The answer shown, kept for the button that shows the whole explanation.
let shownCall = null;

// The explanation whole, or for a long one its start and end, with a button that shows it whole; each
// line linked to what it speaks of, once that is shown.
function renderExplanation(explanation, shown, keys) {
  renderLines($('explanation'), explanation.lines, shown, keys);
  const button = $('explanation-whole');
  button.hidden = shown.hidden === 0;
  if (shown.hidden > 0) button.textContent = `Show the whole explanation (${explanation.text.length} characters)`;
}

// The command line of the call answered, shown whole when it is short; the button copies the current
// call's whole.
function renderCommand(read) {
  const size = read.candidate.length + read.installed.length + read.kind.length;
  const line = size <= kCommandShown ? commandLine(read.candidate, read.installed, read.kind) : null;
  const code = $('command-line');
  if (line !== null && line.length <= 2 * kCommandShown) code.textContent = line;
  else
    code.replaceChildren(
      'brimsel check --explain -- ',
      element('span', { class: 'elided' }, `… texts of ${size} characters: the button copies the whole line`),
    );
  $('command-note').textContent = '';
}

/** Shows the answer to the texts now, as the worker gave it. */
export function updateCall(now, reply) {
  $('kind-choice').value = keywords.includes(now.kind) ? now.kind : '';
  for (const which of names) fieldNote(which, now[which]);
  if (reply.failure) {
    showFailure(reply.failure);
    return;
  }
  showFailure(null);
  shownCall = { now, reply };
  renderCall(now, reply, false);
}

function renderCall(now, { explanation, findings }, whole) {
  const read = readTexts(now);
  resultBadge(explanation.name, explanation.result, $('result'));
  // What each line shown speaks of, so that the texts set apart the entries that lines name.
  const shown = shownLines(explanation.lines, whole);
  const linked = linesKeys(explanation, shown);
  renderTexts(read, explanation, findings, linked);
  renderEntries(read, explanation, findings);
  renderExplanation(explanation, shown, linked.keys);
  renderCommand(read);
}

/** The view's own controls: the keyword list, the whole explanation, the copied command line. */
export function initCall(changed) {
  for (const which of names)
    field[which].addEventListener('input', () => {
      fitRows(which);
      changed();
    });
  $('kind-choice').addEventListener('change', () => {
    if ($('kind-choice').value !== '') field.kind.value = $('kind-choice').value;
    fitRows('kind');
    changed();
  });
  $('call-form').addEventListener('submit', (event) => event.preventDefault());
  $('explanation-whole').addEventListener('click', () => {
    if (shownCall) renderCall(shownCall.now, shownCall.reply, true);
  });
  initLines($('explanation'));
  $('copy-command').addEventListener('click', async () => {
    const read = readTexts(texts());
    const line = commandLine(read.candidate, read.installed, read.kind);
    try {
      await navigator.clipboard.writeText(line);
      $('command-note').textContent = 'Command line copied.';
    } catch {
      $('command-note').textContent = 'The browser did not let the page copy: select the line and copy it.';
    }
  });
}

// The view of a catalogue: each line as written with lint's findings marked, and the line that
// `brimsel batch` prints for it: a call's answer, or for a line that is no call its refusal.
import {
  $,
  byteIndex,
  element,
  field,
  focusableIfScrolled,
  labelCells,
  markedText,
  plural,
  resultClass,
  results,
} from './util.js';

const kMarksShown = 200;
const kCatalogueRowsShown = 1000;

function markedLine(line, findings) {
  const charAt = byteIndex(line);
  const marks = findings.slice(0, kMarksShown).map((finding) => {
    const start = charAt(finding.column - 1);
    return { start, end: start + 1, label: `${finding.message} [${finding.name}]`, kind: finding.name };
  });
  return markedText(line, marks);
}

// What batch prints for the line: "RESULT\tNAME", and for a refused line "0\tNAME" with the reason its answer holds.
function answerCell(answer) {
  if (!answer) return element('td', { class: 'answer none' }, 'no call');
  if (answer.result === null)
    return element(
      'td',
      { class: 'answer refused' },
      element('span', { class: 'result-symbol', 'aria-hidden': 'true' }, '⚠'),
      ' ',
      element('span', { class: 'batch-line' }, `0\t${answer.name}`),
      element('span', { class: 'why' }, answer.error),
    );
  const result = results[answer.name] ?? results.RESULT_UNKNOWN;
  return element(
    'td',
    { class: `answer ${resultClass(answer.name)}` },
    element('span', { class: 'result-symbol', 'aria-hidden': 'true' }, result.symbol),
    ' ',
    element('span', { class: 'batch-line' }, `${answer.result}\t${answer.name}`),
  );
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
          ? element(
              'span',
              { class: 'note-line' },
              element('span', { class: 'where' }, `${finding.line}:${finding.note.column}:`),
              ` note: ${finding.note.message}`,
            )
          : null,
      ),
    );
  return list;
}

// The summary counts the calls answered and, apart from them, the lines refused by name.
function summary(batch, lint) {
  const answered = batch.answers.filter((answer) => answer.result !== null).length;
  const refused = (name) => batch.answers.filter((answer) => answer.result === null && answer.name === name).length;
  const parts = [plural(answered, 'call') + ' answered', plural(refused('MALFORMED_LINE'), 'malformed line')];
  const tooLong = refused('LINE_TOO_LONG');
  if (tooLong > 0) parts.push(`${plural(tooLong, 'line')} too long`);
  return `${parts.join(', ')}, ${plural(lint.findings.length, 'finding')} (lint exit status ${lint.status}).`;
}

/** Shows batch's and lint's answers to the catalogue text. */
export function updateCatalogue(text, reply) {
  if (reply.failure) {
    $('catalogue-summary').textContent = `Not answered: ${reply.failure}`;
    return;
  }
  const { batch, lint } = reply;
  const answerOf = new Map(batch.answers.map((answer) => [answer.line, answer]));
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
        answerCell(answerOf.get(number)),
        element('td', {}, findings.length > 0 ? findingList(findings) : ''),
      ),
    );
  }
  labelCells($('catalogue-lines'));
  focusableIfScrolled(body);
  $('catalogue-more').hidden = lines.length <= shown;
  $('catalogue-more').textContent = `${lines.length - shown} more lines are answered but not listed.`;
  $('catalogue-summary').textContent = summary(batch, lint);
}

/** The catalogue's field: Tab types a tab, as its fields need; Escape first lets Tab leave the field. */
export function initCatalogue(changed) {
  const catalogue = field.catalogue;
  catalogue.addEventListener('input', changed);
  let escaped = false;
  catalogue.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      escaped = true;
      return;
    }
    if (event.key === 'Tab' && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey && !escaped) {
      event.preventDefault();
      catalogue.setRangeText('\t', catalogue.selectionStart, catalogue.selectionEnd, 'end');
      catalogue.dispatchEvent(new Event('input'));
    }
    escaped = false;
  });
  catalogue.addEventListener('blur', () => {
    escaped = false;
  });
}

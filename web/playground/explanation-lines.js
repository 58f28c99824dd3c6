// The explanation line by line, each line linked to what it speaks of: the texts' bytes, their marks and
// the rows of the entries table. A line is matched to the call's records by its leading words and the
// entry's position in them; the bytes come from those records (offsets and sizes), never from the words.
import { $, element } from './util.js';

const kCap = 2147483647;

// The explanation shown whole up to this size; a longer one shows its start and end.
const kExplanationShown = 60000;
const kExplanationTail = 6000;

/**
 * Which lines are shown: all, or for a long explanation the first and the last, with the count of those
 * between. The lines are cut where the text would be cut, so that a long explanation shows the same.
 */
export function shownLines(lines, whole) {
  const size = lines.reduce((sum, line) => sum + line.length + 1, 0);
  if (whole || size <= kExplanationShown) return { head: lines.length, tail: 0, hidden: 0 };
  // The head ends at the last line break within its size, the tail begins after the first line break
  // within its size of the end.
  let head = 0;
  for (let end = -1; head < lines.length && end + lines[head].length + 1 <= kExplanationShown - kExplanationTail; head++)
    end += lines[head].length + 1;
  let tail = 0;
  for (let kept = 0; tail < lines.length - head; tail++) {
    kept += lines[lines.length - 1 - tail].length + 1;
    if (kept > kExplanationTail - 1) break;
  }
  return { head, tail, hidden: lines.length - head - tail };
}

// The entries listed, by position, made once for each answer.
const entriesOf = new WeakMap();

function entryOf(explanation, position) {
  if (!entriesOf.has(explanation))
    entriesOf.set(explanation, new Map(explanation.entries.map((entry) => [entry.position, entry])));
  return entriesOf.get(explanation).get(position);
}

// The keys of what a line speaks of, as indexTargets names the elements. An entry is its bytes in the
// installed text and its row; the candidate and SYSTEM's installed text are their text and row.
function entryKeys(explanation, position) {
  return entryOf(explanation, position) ? [`span ${position}`, `row entry ${position}`] : [];
}

const textKeys = (which) => [`text ${which}`, `row ${which}`];

// The capped mark of one field of a record, when the explanation counts it at the cap.
function cappedKeys(explanation, which, field) {
  if (!field || field.value !== kCap || field.at === null) return [];
  const capped = explanation.capped.find((spot) => spot.in === which && spot.at === field.at);
  return capped ? [`mark value-cap ${which} ${capped.at}`] : [];
}

function recordOf(explanation, label, position) {
  if (label === 'candidate') return explanation.candidate;
  if (label === 'installed') return explanation.installed;
  return entryOf(explanation, position)?.record ?? null;
}

// "candidate: name ...", "installed: version ... counts as 2147483647", "entry 3: required version ...".
function fieldsLineKeys(explanation, label, position, field) {
  const which = label === 'candidate' ? 'candidate' : 'installed';
  const own = label === 'entry' ? entryKeys(explanation, position) : textKeys(label);
  if (field === 'name') return own;
  const record = recordOf(explanation, label, position);
  const capped = cappedKeys(explanation, which, field === 'version' ? record?.version : record?.requiredVersion);
  return capped.length > 0 ? capped : own;
}

// What the rule line speaks of: the refused byte, else the deciding entry, else the entry or text that
// the rule names by what the call found.
function ruleKeys(explanation) {
  const refused = explanation.refused;
  if (refused) return [`mark byte-outside-set ${refused.in} ${refused.at}`];
  if (explanation.decides > 0) return entryKeys(explanation, explanation.decides);
  if (explanation.noMatch) return lastEntryKeys(explanation);
  if (explanation.rule === 'malformed') {
    if (explanation.candidate === null) return textKeys('candidate');
    const failed = explanation.entries.find((entry) => entry.record === null);
    if (failed) return entryKeys(explanation, failed.position);
    if (explanation.kind === 'SYSTEM' && explanation.installed === null) return textKeys('installed');
  }
  if (explanation.unknownKind) return ['text kind'];
  return [];
}

// The last entry that the call read, when it is among those listed.
function lastEntryKeys(explanation) {
  const last = explanation.entries.at(-1);
  return last && last.position === explanation.entriesRead ? entryKeys(explanation, last.position) : [];
}

/** The keys of what one line speaks of, by its leading words; [] for a line that names nothing. */
export function lineKeys(explanation, line) {
  const words = line.replace(/^ {2}/, '');
  let match;
  if (/^kind /.test(words)) return ['text kind'];
  if (/^parsing the candidate /.test(words)) return textKeys('candidate');
  if (/^parsing the installed text /.test(words)) return textKeys('installed');
  if ((match = /^parsing entry (\d+) /.exec(words))) return entryKeys(explanation, Number(match[1]));
  if ((match = /^(candidate|installed): (name|version|required version) /.exec(words)))
    return fieldsLineKeys(explanation, match[1], 0, match[2]);
  if ((match = /^entry (\d+): (name|version|required version) /.exec(words)))
    return fieldsLineKeys(explanation, 'entry', Number(match[1]), match[2]);
  if ((match = /^entry (\d+) decides$/.exec(words))) return entryKeys(explanation, Number(match[1]));
  // "entry 2 "7" has no name: ... never read (from offset 10 on)": the entry, and the bytes never read.
  if ((match = /^entry (\d+) "/.exec(words))) {
    const position = Number(match[1]);
    const unread = explanation.nameless?.position === position && explanation.unread ? ['unread'] : [];
    return [...entryKeys(explanation, position), ...unread];
  }
  if (/^no entry matches;/.test(words) && explanation.noMatch) return lastEntryKeys(explanation);
  if (/^rule: /.test(words)) return ruleKeys(explanation);
  return [];
}

/**
 * The shown lines' keys, and what the texts pane must set apart for them: the entries spoken of, as
 * spans of the installed text, and whether the bytes never read are.
 */
export function linesKeys(explanation, shown) {
  const keys = new Map();
  const entries = new Set();
  let unread = false;
  const { lines } = explanation;
  const indexes = [...Array(shown.head).keys(), ...Array.from({ length: shown.tail }, (_, i) => lines.length - shown.tail + i)];
  for (const index of indexes) {
    const found = lineKeys(explanation, lines[index]);
    if (found.length === 0) continue;
    keys.set(index, found);
    for (const key of found) {
      if (key.startsWith('span ')) entries.add(Number(key.slice(5)));
      if (key === 'unread') unread = true;
    }
  }
  return { keys, entries, unread };
}

// The elements of the texts pane and the entries table that keys name, found once for each answer.
function indexTargets() {
  const index = new Map();
  const put = (key, made) => {
    if (!index.has(key)) index.set(key, made);
  };
  const texts = $('marked-texts');
  for (const box of texts.querySelectorAll('.text[data-text]')) {
    put(`text ${box.dataset.text}`, box);
    for (const mark of box.querySelectorAll('mark[data-at]')) put(`mark ${mark.className} ${box.dataset.text} ${mark.dataset.at}`, mark);
  }
  for (const span of texts.querySelectorAll('.entry-text[data-entry]')) put(`span ${span.dataset.entry}`, span);
  const unread = texts.querySelector('.unread-text');
  if (unread) put('unread', unread);
  for (const row of $('entries').tBodies[0].rows) {
    if (row.dataset.text) put(`row ${row.dataset.text}`, row);
    if (row.dataset.entry) put(`row entry ${row.dataset.entry}`, row);
  }
  return index;
}

const kSpokenOf = 'spoken-of';
let targetsOf = new Map();
let hovered = null;
let focused = null;
let lit = [];

function light() {
  const line = hovered ?? focused;
  const now = line ? (targetsOf.get(line) ?? []) : [];
  for (const made of lit) if (!now.includes(made)) made.classList.remove(kSpokenOf);
  for (const made of now) made.classList.add(kSpokenOf);
  lit = now;
}

/**
 * The explanation's lines shown, once the texts and the entries are: each line that speaks of something
 * shown is an element, linked to it; the others are text. One line at a time is reached by Tab, and the
 * arrow keys go from line to line; without a linked line, the explanation is itself reached by Tab.
 */
export function renderLines(pre, lines, shown, keys) {
  const index = indexTargets();
  targetsOf = new Map();
  const out = document.createDocumentFragment();
  let text = '';
  const line = (at) => {
    const found = (keys.get(at) ?? []).map((key) => index.get(key)).filter(Boolean);
    if (found.length === 0) {
      text += `${lines[at]}\n`;
      return;
    }
    const indent = /^ */.exec(lines[at])[0];
    if (text + indent !== '') out.append(text + indent);
    const made = element('span', { class: 'line', tabindex: '-1' }, lines[at].slice(indent.length));
    targetsOf.set(made, found);
    out.append(made);
    text = '\n';
  };
  for (let at = 0; at < shown.head; at++) line(at);
  if (shown.hidden > 0) {
    out.append(text, element('span', { class: 'elided' }, `… ${shown.hidden} lines not shown …\n`));
    text = '';
  }
  for (let at = lines.length - shown.tail; at < lines.length; at++) line(at);
  if (text !== '') out.append(text);
  pre.replaceChildren(out);
  const first = pre.querySelector('.line');
  first?.setAttribute('tabindex', '0');
  if (first) pre.removeAttribute('tabindex');
  else pre.setAttribute('tabindex', '0');
  hovered = null;
  focused = null;
  lit = [];
}

function show(line) {
  const first = targetsOf.get(line)?.[0];
  first?.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

// The line that Tab reaches in the explanation: the one focused last.
function makeStop(pre, line) {
  for (const other of pre.querySelectorAll('.line[tabindex="0"]')) if (other !== line) other.setAttribute('tabindex', '-1');
  line.setAttribute('tabindex', '0');
}

/** Pointing at a line or focusing it marks what it speaks of; a click or Enter scrolls to the first. */
export function initLines(pre) {
  pre.addEventListener('mouseover', (event) => {
    hovered = event.target.closest('.line');
    light();
  });
  pre.addEventListener('mouseleave', () => {
    hovered = null;
    light();
  });
  pre.addEventListener('focusin', (event) => {
    focused = event.target.closest('.line');
    if (focused) makeStop(pre, focused);
    light();
  });
  pre.addEventListener('focusout', (event) => {
    if (pre.contains(event.relatedTarget)) return;
    focused = null;
    light();
  });
  pre.addEventListener('click', (event) => {
    const line = event.target.closest('.line');
    // Text selected with the mouse is left where it is, to be copied.
    if (line && window.getSelection()?.isCollapsed !== false) show(line);
  });
  pre.addEventListener('keydown', (event) => {
    const line = event.target.closest('.line');
    if (!line || event.altKey || event.ctrlKey || event.metaKey) return;
    const lines = [...pre.querySelectorAll('.line')];
    const at = lines.indexOf(line);
    const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: lines.length - 1 }[event.key];
    if (event.key === 'Enter') {
      event.preventDefault();
      show(line);
    } else if (to !== undefined) {
      event.preventDefault();
      lines[Math.max(0, Math.min(lines.length - 1, to))].focus();
    }
  });
}

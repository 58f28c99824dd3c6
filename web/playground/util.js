// What the playground's views share: the page's fields, elements made in one call, and texts shown
// with their invisible bytes written as escapes and long stretches and marks in windows.

export const $ = (id) => document.getElementById(id);

export const field = { candidate: $('candidate'), installed: $('installed'), kind: $('kind'), catalogue: $('catalogue') };

export const encoder = new TextEncoder();

// The meaning of each result code, in the header's terms, and a symbol that tells it apart without colour.
export const results = {
  RESULT_APPLY: { symbol: '✓', meaning: 'Apply the candidate.' },
  RESULT_SKIP: { symbol: '−', meaning: 'Nothing to apply.' },
  RESULT_NOT_APPLICABLE: { symbol: '✗', meaning: 'The candidate may not be applied over what is installed.' },
  RESULT_INVALID: { symbol: '!', meaning: 'The call cannot be judged.' },
  RESULT_UNKNOWN: { symbol: '?', meaning: 'Not one of the four result codes.' },
};

export function resultClass(name) {
  return name.toLowerCase().replaceAll('_', '-');
}

export const plural = (count, word, words = `${word}s`) => `${count} ${count === 1 ? word : words}`;

export function element(name, attributes = {}, ...children) {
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

// Each cell names its column, for the stacked rows of a narrow screen.
export function labelCells(table) {
  const names = [...table.querySelectorAll('thead th')].map((th) => th.textContent);
  for (const row of table.tBodies[0].rows) [...row.cells].forEach((cell, i) => (cell.dataset.label = names[i]));
}

// A text box that scrolls is reached by Tab, so that its scrolled part can be read from the keyboard.
export function focusableIfScrolled(root) {
  for (const box of root.querySelectorAll('.text'))
    if (box.scrollHeight > box.clientHeight || box.scrollWidth > box.clientWidth) box.setAttribute('tabindex', '0');
}

// For a text, a function from the offset of a byte of its UTF-8 form to the index of the character
// that holds it; made once a text, since a megabyte may carry many marks.
export function byteIndex(text) {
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

// The UTF-8 size of a text, without making its bytes when it is ASCII.
export function byteLength(text) {
  // eslint-disable-next-line no-control-regex
  return /[^\x00-\x7f]/.test(text) ? encoder.encode(text).length : text.length;
}

// A character's bytes as escapes: "\xE2\x80\x8B" for a zero-width space.
export function byteEscapes(char) {
  return [...encoder.encode(char)].map((byte) => `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`).join('');
}

// Control bytes, and the characters that show as nothing or as a space (format characters, spaces
// other than U+0020, line and paragraph separators), are written as escapes, boxed.
// eslint-disable-next-line no-control-regex
const hidden = /[\x00-\x1f\x7f-\x9f\p{Cf}\p{Zl}\p{Zp}]|(?! )\p{Zs}/gu;
const hiddenOne = new RegExp(hidden.source, 'u');
const controlNames = { 0x09: ['⇥', 'tab'], 0x0a: ['↵', 'newline'], 0x0d: ['\\r', 'carriage return'] };

function codePoint(code) {
  return `U+${code.toString(16).toUpperCase().padStart(4, '0')}`;
}

function escapeOf(char) {
  const code = char.codePointAt(0);
  if (code < 0x20 || code === 0x7f) {
    const hex = code.toString(16).toUpperCase().padStart(2, '0');
    const [shown, name] = controlNames[code] ?? [`\\x${hex}`, 'control byte'];
    return element('span', { class: 'control', title: `${name} (0x${hex})` }, shown);
  }
  return element('span', { class: 'control', title: `${codePoint(code)}, shown as its bytes` }, byteEscapes(char));
}

// Whether a text holds a byte or character that visible() writes as an escape.
export function holdsHidden(text) {
  return hiddenOne.test(text);
}

export function visible(text) {
  const out = document.createDocumentFragment();
  let at = 0;
  for (const match of text.matchAll(hidden)) {
    if (match.index > at) out.append(text.slice(at, match.index));
    out.append(escapeOf(match[0]));
    at = match.index + match[0].length;
  }
  if (at < text.length) out.append(text.slice(at));
  return out;
}

// Every character past ASCII, or hidden, as the escapes of its bytes: a refused byte shows as what it is.
function escapedBytes(text) {
  const out = document.createDocumentFragment();
  for (const char of text) out.append(char.codePointAt(0) >= 0x80 || hiddenOne.test(char) ? escapeOf(char) : char);
  return out;
}

// Long texts are shown in windows around what is marked, so that a megabyte does not stall the page.
const kShownWhole = 4000;
const kWindow = 160;

function elided(text) {
  return element('span', { class: 'elided' }, `… ${byteLength(text)} bytes not shown …`);
}

// A text with marks, each {start, end, label, kind, bytes, at} in characters (at, the byte offset that
// the mark is found by, in bytes); a mark inside an earlier one is dropped. A mark longer than two windows
// shows its start and end; one with bytes set shows each character past ASCII as the escapes of its bytes.
// Spans, each {start, end, attributes} in characters, in order and apart, hold their characters and the
// marks in them, so that a stretch of the text can be pointed at whole; a mark is cut where a span begins
// or ends. Inside a span, a long stretch shows its start and end too.
export function markedText(text, marks, spans = [], attributes = {}) {
  const sorted = marks.filter((mark) => mark.start <= text.length).sort((a, b) => a.start - b.start);
  const out = element('span', { ...attributes, class: 'text' });
  const long = text.length > kShownWhole;
  let at = 0;
  // What the characters go into: the text, or the span open, which ends at openEnd.
  let into = out;
  let openEnd = text.length;
  let next = 0;
  const plain = (to) => {
    if (to <= at) return;
    const inSpan = into !== out;
    if (!long || to - at <= 2 * kWindow + (inSpan ? 40 : 1000)) {
      into.append(visible(text.slice(at, to)));
    } else {
      const head = at === 0 && !inSpan ? 1000 : kWindow;
      into.append(visible(text.slice(at, at + head)));
      into.append(elided(text.slice(at + head, to - kWindow)));
      into.append(visible(text.slice(to - kWindow, to)));
    }
    at = to;
  };
  // Goes on to `to`, closing the span that ends on the way and opening those that begin.
  const gap = (to) => {
    for (;;) {
      if (into !== out && at >= openEnd) into = out;
      while (into === out && next < spans.length && spans[next].start <= at) {
        const span = spans[next++];
        if (span.start < at) continue;
        const made = element('span', span.attributes);
        out.append(made);
        if (span.end > at) {
          into = made;
          openEnd = span.end;
        }
      }
      if (at >= to) return;
      plain(Math.min(to, into !== out ? openEnd : next < spans.length ? spans[next].start : to));
    }
  };
  for (const mark of sorted) {
    if (mark.start < at) continue;
    gap(mark.start);
    let end = Math.min(text.length, Math.max(mark.end, mark.start + 1));
    // A mark ends after a whole character, not between the halves of a surrogate pair.
    if (end < text.length && /[\ud800-\udbff]/.test(text[end - 1])) end += 1;
    end = Math.min(end, into !== out ? openEnd : next < spans.length ? Math.max(spans[next].start, mark.start + 1) : end);
    const made = element('mark', { class: mark.kind, title: mark.label, 'data-at': mark.at });
    if (end <= mark.start) made.append(' ');
    else if (end - mark.start <= 2 * kWindow + 40) made.append((mark.bytes ? escapedBytes : visible)(text.slice(mark.start, end)));
    else
      made.append(
        visible(text.slice(mark.start, mark.start + kWindow)),
        elided(text.slice(mark.start + kWindow, end - kWindow)),
        visible(text.slice(end - kWindow, end)),
      );
    into.append(made);
    at = Math.max(at, end);
  }
  gap(text.length);
  return out;
}

// A text cut to its start when it is long, saying how much more it holds.
export function shortText(text) {
  if (text.length <= 200) return visible(text);
  return element(
    'span',
    {},
    visible(text.slice(0, 160)),
    element('span', { class: 'elided' }, ` … ${text.length - 160} more characters`),
  );
}

// The texts in the address: its fragment, which no request carries, holds them, so that a reload, a
// copied address or the share link opens the same call. In-page links scroll to their pane and leave
// the fragment alone.
import { $, field } from './util.js';

const fragmentKeys = { candidate: 'c', installed: 'i', kind: 'k', catalogue: 'catalogue' };
const kLinkMax = 1 << 20;

function wellFormed(text) {
  return typeof text.toWellFormed === 'function' ? text.toWellFormed() : text.replace(/[\ud800-\udfff]/gu, '\ufffd');
}

// The fragment of the texts, or null when it would be longer than an address keeps (each character
// takes at least one in the fragment, so a long text is known without encoding it).
export function fragment() {
  const texts = Object.keys(fragmentKeys).map((which) => field[which].value);
  if (texts.reduce((sum, text) => sum + text.length, 0) > kLinkMax) return null;
  const hash =
    '#' +
    Object.entries(fragmentKeys)
      .map(([which, key]) => `${key}=${encodeURIComponent(wellFormed(field[which].value))}`)
      .join('&');
  return hash.length > kLinkMax ? null : hash;
}

function sayAddress(words) {
  const note = $('address-note');
  note.hidden = words === null;
  note.textContent = words ?? '';
}

const tooLong =
  'These texts are too long to keep in the address (at most 1 MiB, written out): it holds none of them, so a ' +
  'reload or a copied address opens the first example, and there is no link to share.';

/** Puts the texts in the address and the share link, or says why they are not there. */
export function updateShare() {
  const hash = fragment();
  const link = $('share');
  try {
    if (hash === null) throw new RangeError('too long');
    if (location.hash !== hash) history.replaceState(null, '', hash);
    link.href = hash;
    sayAddress(null);
  } catch {
    // Too long, here or for the browser. An address with earlier texts would reopen them: it holds none.
    link.removeAttribute('href');
    if (location.hash !== '') history.replaceState(null, '', location.pathname + location.search);
    sayAddress(tooLong);
  }
}

// The element that a fragment names, as an in-page link's does, or null.
function named(hash) {
  try {
    return hash ? document.getElementById(decodeURIComponent(hash)) : null;
  } catch {
    return null;
  }
}

/** Whether the address holds texts: each one it holds goes into its field. */
export function restore() {
  const hash = location.hash.slice(1);
  if (!hash || named(hash)) return false;
  const params = new URLSearchParams(hash.replaceAll('+', '%2B'));
  let any = false;
  const changed = [];
  for (const [which, key] of Object.entries(fragmentKeys)) {
    const value = params.get(key);
    if (value === null) continue;
    field[which].value = value;
    // A text area holds each carriage return as a line break.
    if (field[which].value !== value) changed.push(which);
    any = true;
  }
  $('share-note').textContent =
    changed.length === 0
      ? ''
      : `The address held carriage returns in the ${changed.join(' and ')}, which a text field holds as line breaks: the call reads line breaks there.`;
  return any;
}

/** The pane that the address names (from an in-page link followed without this script), or null. */
export function namedPane() {
  return named(location.hash.slice(1));
}

// A pane reached by a link: in view, and where Tab goes on from.
export function showPane(pane) {
  pane.scrollIntoView({ block: 'start' });
  if (!pane.hasAttribute('tabindex')) pane.setAttribute('tabindex', '-1');
  pane.focus({ preventScroll: true });
}

/** In-page links scroll to their pane; the address keeps the texts. */
export function keepTextsOnNavigation(links) {
  for (const link of links)
    link.addEventListener('click', (event) => {
      if (event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey || event.altKey) return;
      const pane = named(new URL(link.href).hash.slice(1));
      if (!pane) return;
      event.preventDefault();
      showPane(pane);
    });
}

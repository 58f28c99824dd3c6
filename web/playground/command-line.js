// The command line that makes the page's call: `brimsel check --explain -- CANDIDATE INSTALLED KIND`,
// each text quoted so that a POSIX shell with $'...' (bash, zsh, ksh) passes its bytes as they are.

const encoder = new TextEncoder();

// Words made of these alone mean themselves to a shell, anywhere on the line.
const plain = /^[A-Za-z0-9_./:=@%+,-]+$/;
// eslint-disable-next-line no-control-regex
const printable = /^[\x20-\x7e]*$/;
const named = { 0x09: '\\t', 0x0a: '\\n', 0x0d: '\\r', 0x5c: '\\\\' };

/** One text as a shell word: itself, in single quotes, or for any other byte in $'...' with escapes. */
export function shellWord(text) {
  if (text === '') return "''";
  if (plain.test(text)) return text;
  if (printable.test(text)) return `'${text.replaceAll("'", "'\\''")}'`;
  // Bytes past ASCII are escaped too, so that the line means the same bytes in any locale; a quote is
  // \x27, which no shell's history expansion takes for the end of the quotes.
  let word = "$'";
  for (const byte of encoder.encode(text)) {
    if (named[byte]) word += named[byte];
    else if (byte >= 0x20 && byte < 0x7f && byte !== 0x27) word += String.fromCharCode(byte);
    else word += `\\x${byte.toString(16).toUpperCase().padStart(2, '0')}`;
  }
  return `${word}'`;
}

/** The command line of the call on texts as the call reads them (each up to its first zero byte). */
export function commandLine(candidate, installed, kind) {
  return ['brimsel', 'check', '--explain', '--', ...[candidate, installed, kind].map(shellWord)].join(' ');
}

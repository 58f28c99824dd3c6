// The native brimsel tool, built by the test preset, as the yardstick of the module and the page.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const tool = process.env.BRIMSEL_TOOL ?? path.join(root, 'build/test/bin/brimsel');

if (!existsSync(tool)) throw new Error(`${tool} is missing: build the test preset first (scripts/test-web does)`);

function run(args, input) {
  const done = spawnSync(tool, args, { input, maxBuffer: 1 << 28 });
  if (done.error) throw done.error;
  return { status: done.status, out: done.stdout.toString('latin1'), err: done.stderr.toString('latin1') };
}

// Each byte as \xHH, so that bash's printf %b gives the argument back byte for byte.
function printfEscaped(bytes) {
  return [...bytes].map((byte) => '\\x' + byte.toString(16).padStart(2, '0')).join('');
}

/** `brimsel check --explain` with three texts given as bytes (no zero byte). */
export function nativeExplain(candidate, installed, kind) {
  const texts = [candidate, installed, kind].map((text) =>
    printfEscaped(typeof text === 'string' ? Buffer.from(text, 'utf8') : text),
  );
  // A trailing x keeps the newlines at the end of a text from command substitution.
  const script = 'c="$(printf "%bx" "$1")"; i="$(printf "%bx" "$2")"; k="$(printf "%bx" "$3")"; ' +
    'exec "$0" check --explain -- "${c%x}" "${i%x}" "${k%x}"';
  const done = spawnSync('bash', ['-c', script, tool, ...texts], { maxBuffer: 1 << 28 });
  if (done.error) throw done.error;
  return { status: done.status, out: done.stdout.toString('latin1') };
}

export const nativeBatch = (catalogue) => run(['batch'], catalogue);
export const nativeBatchJson = (catalogue) => run(['batch', '--json'], catalogue);
export const nativeLint = (catalogue) => run(['lint'], catalogue);
export const nativeLintJson = (catalogue) => run(['lint', '--json'], catalogue);
export const nativeValue = (text) => run(['value', '--', text]).out;
export const nativeCompare = (a, op, b) => run(['compare', '--', a, op, b]).status;

/**
 * The rows of the case file, read tolerantly: every line of four or five tab-separated fields whose
 * fourth is a result name; the first three are kept as written, in the batch format.
 */
export function caseRows() {
  const rows = [];
  const lines = readFileSync(path.join(root, 'tests/cases/versioncheck.tsv'), 'latin1').split('\n');
  lines.forEach((line, index) => {
    const fields = line.replace(/\r$/, '').split('\t');
    if (line.startsWith('#') || fields.length < 4 || !/^RESULT_/.test(fields[3])) return;
    rows.push({ line: index + 1, written: fields.slice(0, 3), results: fields.slice(3).filter((f) => f !== '') });
  });
  return rows;
}

/** Every `brimsel check --explain` of the documents' console examples, with its three arguments. */
export function documentedExplanations() {
  const files = [path.join(root, 'README.md')];
  const docs = path.join(root, 'doc');
  if (existsSync(docs)) for (const name of readdirSync(docs)) if (name.endsWith('.md')) files.push(path.join(docs, name));
  const examples = [];
  for (const file of files) {
    let inConsole = false;
    for (const line of readFileSync(file, 'utf8').split('\n')) {
      if (/^```console/.test(line)) inConsole = true;
      else if (/^```/.test(line)) inConsole = false;
      else if (inConsole && line.startsWith('$ brimsel check --explain ')) {
        const words = shellWords(line.slice(2));
        if (words.length === 6) examples.push({ file: path.relative(root, file), command: line.slice(2), texts: words.slice(3) });
      }
    }
  }
  return examples;
}

// The words of a console command line: double and single quotes and backslashes as sh reads them.
function shellWords(line) {
  const words = [];
  let word = null;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (c === ' ' || c === '\t') {
      if (word !== null) words.push(word);
      word = null;
    } else if (c === "'") {
      const end = line.indexOf("'", i + 1);
      word = (word ?? '') + line.slice(i + 1, end);
      i = end;
    } else if (c === '"') {
      word ??= '';
      for (i++; i < line.length && line[i] !== '"'; i++) {
        if (line[i] === '\\' && '"\\$`'.includes(line[i + 1])) i++;
        word += line[i];
      }
    } else if (c === '\\') {
      word = (word ?? '') + line[++i];
    } else {
      word = (word ?? '') + c;
    }
  }
  if (word !== null) words.push(word);
  return words;
}

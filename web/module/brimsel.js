// brimsel: Versioncheck, and the words of `brimsel check --explain`, `lint` and `batch`, from brimsel.wasm:
// every answer the report of a call, as JSON with named fields.
// The module imports nothing; every answer comes from the library's and the command line's own code.

export const RESULT_APPLY = 1;
export const RESULT_SKIP = -1;
export const RESULT_NOT_APPLICABLE = -2;
export const RESULT_INVALID = 0x800000;

const wasmUrl = new URL('./brimsel.wasm', import.meta.url);

async function compile() {
  if (wasmUrl.protocol === 'file:' && typeof process !== 'undefined' && process.versions?.node) {
    const { readFile } = await import('node:fs/promises');
    return WebAssembly.compile(await readFile(wasmUrl));
  }
  const response = await fetch(wasmUrl);
  if (!response.ok) throw new Error(`brimsel.wasm: ${response.status} ${response.statusText}`);
  // Not compileStreaming: a static host need not serve .wasm as application/wasm.
  return WebAssembly.compile(await response.arrayBuffer());
}

const compiled = await compile();
let exports = start();

function start() {
  const instance = new WebAssembly.Instance(compiled, {});
  instance.exports._initialize();
  return instance.exports;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8');

/** The bytes of a text: a string as UTF-8, cut at its first zero byte as a zero-terminated argument is. */
export function bytesOf(text) {
  if (text === null || text === undefined) return null;
  const bytes = typeof text === 'string' ? encoder.encode(text) : text;
  const zero = bytes.indexOf(0);
  return zero < 0 ? bytes : bytes.subarray(0, zero);
}

// The module's JSON writes each byte from 0x7F up as \u007f to \u00ff: one character a byte.
function bytesOfAnswer(text) {
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function textOfAnswer(text) {
  if (text === null) return null;
  // eslint-disable-next-line no-control-regex
  return /[^\x00-\x7e]/.test(text) ? decoder.decode(bytesOfAnswer(text)) : text;
}

// Runs one export with its texts written into the module's memory; a trap leaves a new instance behind.
function call(name, texts, ...rest) {
  const blocks = [];
  try {
    const args = [];
    for (const text of texts) {
      const bytes = text instanceof Uint8Array || text === null ? text : bytesOf(text);
      if (bytes === null) {
        args.push(0, 0);
        continue;
      }
      const block = exports.brimsel_alloc(bytes.length);
      blocks.push(block);
      new Uint8Array(exports.memory.buffer, block, bytes.length).set(bytes);
      args.push(block, bytes.length);
    }
    return exports[name](...args, ...rest);
  } catch (failure) {
    if (failure instanceof WebAssembly.RuntimeError) {
      exports = start();
      blocks.length = 0;
      throw new Error(`brimsel.wasm stopped (${failure.message}): the texts may be too large for its memory`);
    }
    throw failure;
  } finally {
    for (const block of blocks) exports.brimsel_free(block);
  }
}

function answer(size) {
  const bytes = new Uint8Array(exports.memory.buffer, exports.brimsel_answer(), size);
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return text;
}

function jsonAnswer(size) {
  return JSON.parse(answer(size));
}

const names = new Map([
  [RESULT_APPLY, 'RESULT_APPLY'],
  [RESULT_SKIP, 'RESULT_SKIP'],
  [RESULT_NOT_APPLICABLE, 'RESULT_NOT_APPLICABLE'],
  [RESULT_INVALID, 'RESULT_INVALID'],
]);

/** The name of a result code, as the header spells it. */
export function resultName(result) {
  return names.get(result) ?? 'RESULT_UNKNOWN';
}

/** Versioncheck(candidate, installed, kind). */
export function check(candidate, installed, kind) {
  const result = call('brimsel_check', [bytesOf(candidate), bytesOf(installed), bytesOf(kind)]);
  return { result, name: resultName(result) };
}

function field(raw) {
  return { text: textOfAnswer(raw.text), at: raw.at, size: bytesOfAnswer(raw.text).length };
}

function record(raw) {
  if (raw === null) return null;
  return {
    name: field(raw.name),
    version: { ...field(raw.version), value: raw.version.value },
    state: raw.state === null ? null : { ...field(raw.state), on: raw.state.on },
    requiredName: field(raw.requiredName),
    requiredVersion: { ...field(raw.requiredVersion), value: raw.requiredVersion.value },
  };
}

/** `brimsel check --explain`: the result, its lines word for word, and what the lines point at. */
export function explain(candidate, installed, kind) {
  const texts = [bytesOf(candidate), bytesOf(installed), bytesOf(kind)];
  const raw = jsonAnswer(call('brimsel_explain', texts));
  const text = `${raw.name} ${raw.result}\n` + raw.lines.map((line) => `  ${textOfAnswer(line)}\n`).join('');
  // The entries that the call read, as it read them; those behind the one where it ended are `unread`.
  const entries = raw.entries.map((entry) => ({
    position: entry.position,
    at: entry.at,
    text: textOfAnswer(entry.text),
    size: bytesOfAnswer(entry.text).length,
    parsed: true,
    status: entry.status,
    record: record(entry.record),
    deciding: entry.position === raw.decides,
  }));
  const byteAt = (spot) => (spot.in === 'candidate' ? texts[0] : texts[1])[spot.at];
  return {
    result: raw.result,
    name: raw.name,
    text,
    lines: text.replace(/\n$/, '').split('\n'),
    rule: raw.rule,
    keyword: raw.keyword === null ? null : textOfAnswer(raw.keyword),
    kind: raw.kind,
    mode: raw.mode,
    unknownKind: raw.unknownKind,
    candidate: record(raw.candidate),
    installed: record(raw.installed),
    entries,
    entriesRead: raw.entriesRead,
    entryCount: raw.entriesRead + (raw.unread?.count ?? 0),
    unread: raw.unread,
    decides: raw.decides,
    noMatch: raw.noMatch,
    nameless: raw.nameless === null ? null : { position: raw.decides, ...raw.nameless },
    refused: raw.refused === null ? null : { ...raw.refused, byte: byteAt(raw.refused) },
    capped: raw.capped,
  };
}

/** `brimsel batch --json` over a catalogue: each line's answer, and the reports of malformed lines. */
export function batch(catalogue) {
  const run = jsonAnswer(call('brimsel_batch', [bytesOf(catalogue) ?? new Uint8Array()]));
  // A line that is no call is answered by its refusal, which holds no texts.
  const answers = run.answers.map((line) =>
    line.result === null
      ? { ...line, error: textOfAnswer(line.error) }
      : {
          ...line,
          candidate: textOfAnswer(line.candidate),
          installed: textOfAnswer(line.installed),
          kind: textOfAnswer(line.kind),
        },
  );
  // What batch writes on standard error for each refused line, made from its answer.
  const errors = answers.filter((line) => line.result === null).map((line) => `brimsel: <stdin>:${line.line}: ${line.error}`);
  return { status: run.status, answers, errors };
}

/** `brimsel lint --json [--kind KIND]` over a catalogue, read as standard input ("<stdin>"). */
export function lint(catalogue, options = {}) {
  const kind = options.kind ?? null;
  const run = jsonAnswer(call('brimsel_lint', [bytesOf(catalogue) ?? new Uint8Array(), bytesOf(kind)]));
  if (run.status < 0) throw new RangeError(`lint: --kind "${kind}" is none of the six keywords`);
  const findings = run.findings.map((finding) => ({
    ...finding,
    message: textOfAnswer(finding.message),
    ...(finding.note ? { note: { ...finding.note, message: textOfAnswer(finding.note.message) } } : {}),
  }));
  return { status: run.status, findings, errors: [] };
}

/** lint's findings for one call, each placed in the text it names (`in`, and `at`, the offset of its byte). */
export function lintCall(candidate, installed, kind) {
  const found = jsonAnswer(call('brimsel_lint_call', [bytesOf(candidate), bytesOf(installed), bytesOf(kind)]));
  return found.map((finding) => ({
    name: finding.name,
    severity: finding.severity,
    message: textOfAnswer(finding.message),
    in: finding.in,
    entry: finding.entry,
    at: finding.at,
    ...(finding.note ? { note: { message: textOfAnswer(finding.note.message), in: finding.note.in, at: finding.note.at } } : {}),
  }));
}

/** `brimsel value TEXT`: the digit value, and the line that the tool prints for it. */
export function value(text) {
  const line = answer(call('brimsel_value', [bytesOf(text) ?? new Uint8Array()])).replace(/\n$/, '');
  return { value: Number.parseInt(line, 10), line };
}

/** `brimsel compare A OP B`: whether the digit values stand in the relation (lt le eq ne ge gt). */
export function compare(a, relation, b) {
  const holds = call('brimsel_compare', [bytesOf(a) ?? new Uint8Array(), bytesOf(relation), bytesOf(b) ?? new Uint8Array()]);
  if (holds < 0) throw new RangeError(`compare: "${relation}" is none of lt le eq ne ge gt`);
  return holds === 1;
}

/** The library's version, as `brimsel --version` prints it after "brimsel ". */
export function version() {
  return answer(exports.brimsel_version());
}

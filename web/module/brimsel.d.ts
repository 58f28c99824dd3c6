// Types of brimsel.js: Versioncheck and the words of `brimsel check --explain`, `lint` and `batch`.

/** A text as a call reads it: a string (as UTF-8) or bytes, cut at the first zero byte; null for a null text. */
export type Text = string | Uint8Array | null;

export type ResultName = 'RESULT_APPLY' | 'RESULT_SKIP' | 'RESULT_NOT_APPLICABLE' | 'RESULT_INVALID';
export type KindName = 'SYSTEM' | 'OPTION' | 'ADD-IN';

export const RESULT_APPLY: 1;
export const RESULT_SKIP: -1;
export const RESULT_NOT_APPLICABLE: -2;
export const RESULT_INVALID: 8388608;

export interface Answer {
  result: number;
  name: ResultName | 'RESULT_UNKNOWN';
}

/** The bytes that a call reads of a text: UTF-8 for a string, up to its first zero byte. */
export function bytesOf(text: Text | undefined): Uint8Array | null;

/** The name of a result code, as the header spells it. */
export function resultName(result: number): ResultName | 'RESULT_UNKNOWN';

/** Versioncheck(candidate, installed, kind). */
export function check(candidate: Text, installed: Text, kind: Text): Answer;

/** A field as the check read it; `at` is its byte offset in the call's text, null for a default the rules give. */
export interface Field {
  text: string;
  at: number | null;
  /** bytes */
  size: number;
}

export interface VersionField extends Field {
  /** the digit value, as the checks compare it */
  value: number;
}

export interface StateField extends Field {
  on: boolean;
}

/** A version text as its kind's parser read it. */
export interface RecordRead {
  name: Field;
  version: VersionField;
  /** OPTION only */
  state: StateField | null;
  requiredName: Field;
  requiredVersion: VersionField;
}

/** One entry of an installed OPTION or ADD-IN list that the call read, as the walk reached it. */
export interface Entry {
  /** from 1 */
  position: number;
  /** byte offset in the installed text */
  at: number;
  text: string;
  size: number;
  /** always true: the entries listed are those the walk reached */
  parsed: boolean;
  /** how it read: "read", or the reason it did not ("empty-name", ...) */
  status: string;
  /** the fields read; null for an entry that did not read */
  record: RecordRead | null;
  deciding: boolean;
}

/** Where a byte or a field stands: which text, and the byte offset in it. */
export interface Spot {
  in: 'candidate' | 'installed';
  at: number;
}

export interface Explanation extends Answer {
  /** as `brimsel check --explain` prints it */
  text: string;
  /** the same, line by line, the result line first */
  lines: string[];
  kind: KindName | null;
  mode: 'install' | 'update-check' | null;
  unknownKind: boolean;
  candidate: RecordRead | null;
  /** SYSTEM's installed text */
  installed: RecordRead | null;
  /** the name of the rule that answered, as "system-newer" or "byte-outside" */
  rule: string;
  /** the keyword matched, or null */
  keyword: string | null;
  /** at most the first 1000 entries that the call read; entriesRead says how many it read */
  entries: Entry[];
  entriesRead: number;
  /** the entries read and, where an entry decided, those behind it */
  entryCount: number;
  /** the entries behind the one where the call ended, never read: where they begin, and how many (null when no entry decided) */
  unread: { at: number; count: number | null } | null;
  /** the position of the deciding entry, 0 for none */
  decides: number;
  noMatch: boolean;
  /** a deciding entry without a name, and the entries behind it that are never read */
  nameless: { position: number; from: number; hidden: number } | null;
  /** the first byte outside the kind's set that answered the call */
  refused: (Spot & { byte: number }) | null;
  /** versions and required versions that count 2147483647, the cap */
  capped: (Spot & { size: number })[];
}

/** `brimsel check --explain`: the result, its lines word for word, and what the lines point at. */
export function explain(candidate: Text, installed: Text, kind: Text): Explanation;

export interface Finding {
  file: string;
  line: number;
  column: number;
  /** a hazard of a text that was read, or a line that could not be read */
  severity: 'warning' | 'error';
  name: string;
  /** the text of the call ("line" for a line that is no call), the entry of an installed list or null, and the byte offset in the text */
  role: 'candidate' | 'installed' | 'kind' | 'line';
  entry: number | null;
  offset: number;
  message: string;
  /** a fix-it note: the column and offset to edit, and what to do there */
  note?: { column: number; offset: number; message: string };
}

export interface LintRun {
  /** lint's exit status: 0 clean, 1 warnings, 65 an error (a line that cannot be read) */
  status: number;
  findings: Finding[];
  /** what lint wrote on standard error, line by line: nothing, as a line that cannot be read is a finding */
  errors: string[];
}

/** `brimsel lint --json [--kind KIND]` over a catalogue read as standard input ("<stdin>"). */
export function lint(catalogue: Text, options?: { kind?: string | null }): LintRun;

export interface BatchAnswer {
  line: number;
  candidate: string | null;
  installed: string | null;
  kind: string | null;
  result: number;
  name: ResultName | 'RESULT_UNKNOWN';
}

/** The answer line of a line that is no call: malformed, or longer than the line limit. */
export interface BatchRefusal {
  line: number;
  error: string;
  result: null;
  name: 'MALFORMED_LINE' | 'LINE_TOO_LONG';
}

export interface BatchRun {
  /** batch's exit status: 0, or 65 when a line was malformed */
  status: number;
  answers: (BatchAnswer | BatchRefusal)[];
  /** what batch writes on standard error for each line that is no call */
  errors: string[];
}

/** `brimsel batch --json` over a catalogue read as standard input. */
export function batch(catalogue: Text): BatchRun;

export interface CallFinding {
  name: string;
  severity: 'warning' | 'error';
  message: string;
  /** the text that the finding names, the entry of an installed list (or null), and the byte offset in the text */
  in: 'candidate' | 'installed' | 'kind';
  entry: number | null;
  at: number;
  /** a fix-it note, placed the same way */
  note?: { message: string; in: 'candidate' | 'installed' | 'kind'; at: number };
}

/** lint's findings for one call, each placed in the text it names. */
export function lintCall(candidate: Text, installed: Text, kind: Text): CallFinding[];

/** `brimsel value TEXT`: the digit value, and the line that the tool prints. */
export function value(text: Text): { value: number; line: string };

/** `brimsel compare A OP B`; throws a RangeError when OP is none of lt le eq ne ge gt. */
export function compare(a: Text, relation: 'lt' | 'le' | 'eq' | 'ne' | 'ge' | 'gt', b: Text): boolean;

/** The library's version, as `brimsel --version` prints it after "brimsel ". */
export function version(): string;

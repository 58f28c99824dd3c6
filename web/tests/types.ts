// Uses every declaration of brimsel.d.ts as a release script would; `tsc --strict` must accept it.
import {
  batch,
  bytesOf,
  check,
  compare,
  explain,
  lint,
  lintCall,
  RESULT_APPLY,
  RESULT_INVALID,
  RESULT_NOT_APPLICABLE,
  RESULT_SKIP,
  resultName,
  value,
  type Answer,
  type BatchRun,
  type CallFinding,
  type Entry,
  type Explanation,
  type LintRun,
  type RecordRead,
  type Text,
} from '../module/brimsel.js';

const texts: Text[] = ['Foo-1.2', new Uint8Array([0x46]), null];
const answer: Answer = check(texts[0], texts[1], 'ADD-IN');
const codes: number[] = [RESULT_APPLY, RESULT_SKIP, RESULT_NOT_APPLICABLE, RESULT_INVALID, answer.result];
const explained: Explanation = explain('Foo-2.0', 'Bar-1.0,7,Foo-1.0', 'ADD-IN');
const deciding: Entry | undefined = explained.entries.find((entry) => entry.deciding);
const record: RecordRead | null = deciding?.record ?? explained.candidate;
const version: number | undefined = record?.version.value;
const on: boolean | undefined = record?.state?.on;
const hidden: number = explained.nameless?.hidden ?? 0;
const refusedByte: number | undefined = explained.refused?.byte;
const capped: string[] = explained.capped.map((spot) => `${spot.in}:${spot.at}+${spot.size}`);
const linted: LintRun = lint('Foo-1.2\tFoo-1.1\tADD-IN\n', { kind: null });
const answered: BatchRun = batch(new Uint8Array());
const placed: CallFinding[] = lintCall('Foo-1.2', '', 'ADD-IN');
const bytes: Uint8Array | null = bytesOf('x');
const holds: boolean = compare('2.10.3', 'gt', '2.9.12');
const counted: number = value('1.2.3').value;
export const all = [codes, version, on, hidden, refusedByte, capped, linted.findings, answered.answers, placed, bytes, holds, counted, resultName(1), explained.lines];

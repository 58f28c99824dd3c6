// brimsel.wasm through its JavaScript module answers and words every call as the native tool does.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import * as brimsel from '../module/brimsel.js';
import {
  caseRows,
  nativeBatch,
  nativeBatchJson,
  nativeCompare,
  nativeExplain,
  nativeLint,
  nativeLintJson,
  nativeValue,
  root,
} from './native.js';

const latin1 = (text) => Buffer.from(text, 'latin1');
const rows = caseRows();

// The rows as calls: a row with a fifth field is two, the kind and its update-check keyword.
function caseCalls() {
  const calls = [];
  for (const row of rows) {
    calls.push({ row, written: row.written, expected: row.results[0] });
    if (row.results.length > 1)
      calls.push({ row, written: [row.written[0], row.written[1], `${row.written[2]}_UPDATESCHECK`], expected: row.results[1] });
  }
  return calls;
}

test('the case file has rows to check', () => {
  assert.ok(rows.length > 100, `only ${rows.length} rows read from tests/cases/versioncheck.tsv`);
});

test('every row of the case file: the module answers as the file and the native tool do', () => {
  const calls = caseCalls();
  const catalogue = calls.map((call) => call.written.join('\t')).join('\n') + '\n';
  const native = nativeBatch(latin1(catalogue));
  assert.equal(native.status, 0, native.err);
  const nativeAnswers = native.out.split('\n').filter(Boolean);
  const batch = brimsel.batch(latin1(catalogue));
  assert.equal(batch.status, 0, batch.errors.join('\n'));
  assert.equal(batch.answers.length, calls.length);
  // The texts as batch decodes them, so that no decoder of the test's own stands between.
  const decoded = JSON.parse(`[${nativeBatchJson(latin1(catalogue)).out.trim().split('\n').join(',')}]`);
  calls.forEach((call, i) => {
    const where = `tests/cases/versioncheck.tsv:${call.row.line} (${call.written.join(' | ')})`;
    assert.equal(batch.answers[i].name, call.expected, `${where}: module batch`);
    assert.equal(`${batch.answers[i].result}\t${batch.answers[i].name}`, nativeAnswers[i], `${where}: native batch`);
    const texts = ['candidate', 'installed', 'kind'].map((key) =>
      decoded[i][key] === null ? null : latin1(decoded[i][key]),
    );
    assert.equal(brimsel.check(...texts).name, call.expected, `${where}: module check`);
  });
});

test('every row of the case file: the module explains in the words of brimsel check --explain', () => {
  const calls = caseCalls();
  const catalogue = calls.map((call) => call.written.join('\t')).join('\n');
  const decoded = JSON.parse(`[${nativeBatchJson(latin1(catalogue)).out.trim().split('\n').join(',')}]`);
  let compared = 0;
  calls.forEach((call, i) => {
    // The command line cannot pass a null kind; a null candidate or installed text reads as empty.
    if (decoded[i].kind === null) return;
    const texts = ['candidate', 'installed', 'kind'].map((key) => latin1(decoded[i][key] ?? ''));
    const native = nativeExplain(...texts);
    const mine = brimsel.explain(...texts);
    assert.equal(mine.text, native.out, `tests/cases/versioncheck.tsv:${call.row.line}`);
    assert.equal(mine.name, call.expected);
    compared += 1;
  });
  assert.ok(compared > 100);
});

// The module's window is 32 bytes where the native tool's is 64: a traced call tests every byte of a list
// before it reads a text, so both name the same first failure at every offset.
test('a refused byte of a list behind a malformed text: the module words it as the native tool does at every offset', () => {
  const befores = [
    ['Foo-1.2', 'Bar-1.0,-1.0,'],
    ['-1.2', 'Bar-1.0,Foo-1.0,'],
  ];
  let compared = 0;
  for (const kind of ['OPTION', 'OPTION_UPDATESCHECK', 'ADD-IN', 'ADD-IN_UPDATESCHECK']) {
    for (const [candidate, head] of befores) {
      for (let offset = head.length; offset < 130; offset += 1) {
        const installed = Buffer.concat([latin1(head + 'Q'.repeat(offset - head.length)), Buffer.from([0xc3, 0xa9])]);
        const mine = brimsel.explain(latin1(candidate), installed, latin1(kind));
        assert.equal(mine.text, nativeExplain(latin1(candidate), installed, latin1(kind)).out, `${kind} ${candidate} at ${offset}`);
        assert.deepEqual(mine.refused, { in: 'installed', at: offset, byte: 0xc3 });
        compared += 1;
      }
    }
  }
  assert.ok(compared > 900);
});

test('explain points at what its lines name', () => {
  const nameless = brimsel.explain('Foo-2.0', 'Bar-1.0,7,Foo-1.0', 'ADD-IN');
  assert.equal(nameless.decides, 2);
  assert.deepEqual(
    nameless.entries.map((e) => [e.position, e.at, e.text, e.parsed, e.deciding]),
    [
      [1, 0, 'Bar-1.0', true, false],
      [2, 8, '7', true, true],
    ],
  );
  // The entries behind the deciding one are never read: the report says where they begin and how many.
  assert.deepEqual(nameless.unread, { at: 10, count: 1 });
  assert.equal(nameless.entryCount, 3);
  assert.equal(nameless.rule, 'addin-newer');
  assert.deepEqual(nameless.nameless, { position: 2, from: 10, hidden: 1 });
  assert.equal(nameless.entries[0].record.version.value, 10);
  assert.equal(nameless.entries[1].record.name.at, null);

  const option = brimsel.explain('OPTA-1.20=ON&CORE 2.50', 'OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00', 'OPTION');
  const second = option.entries[1].record;
  assert.deepEqual([second.name.text, second.name.at, second.state.text, second.state.on], ['OPTA', 23, 'OFF', false]);
  assert.deepEqual([second.requiredVersion.text, second.requiredVersion.at, second.requiredVersion.value], ['2.00', 42, 200]);
  assert.equal(option.candidate.state.on, true);
  assert.equal(option.mode, 'install');

  const refused = brimsel.explain('CORE 1,2', 'CORE 1.0', 'SYSTEM');
  assert.deepEqual(refused.refused, { in: 'candidate', at: 6, byte: 0x2c });
  const refusedList = brimsel.explain('Foo-1.0', 'Bar-1.0,Foo=1.1', 'ADD-IN_UPDATESCHECK');
  assert.deepEqual(refusedList.refused, { in: 'installed', at: 11, byte: 0x3d });
  assert.equal(refusedList.mode, 'update-check');

  const capped = brimsel.explain('CORE 99999999999&BASE 1.0', 'CORE 1.0', 'SYSTEM');
  assert.deepEqual(capped.capped, [{ in: 'candidate', at: 5, size: 11 }]);
  assert.equal(capped.installed.version.value, 10);

  const none = brimsel.explain('Foo-2.0&Base 5', 'Bar-1.0&Base 6,Baz-1.0&Base 4', 'ADD-IN');
  assert.equal(none.decides, 0);
  assert.equal(none.noMatch, true);
  assert.ok(none.entries.every((entry) => entry.parsed && !entry.deciding));

  const malformed = brimsel.explain('Foo-1.2', 'Bar-1.0,Foo--1.1,Baz-1.0', 'ADD-IN');
  assert.deepEqual(
    malformed.entries.map((e) => [e.status, e.record === null]),
    [
      ['read', false],
      ['empty-version', true],
    ],
  );
  assert.deepEqual(malformed.unread, { at: 17, count: null });
  assert.equal(brimsel.explain('Foo-1.2', 'Foo-1.1', '').unknownKind, true);
});

test('lint and batch over a catalogue agree with the native tool, findings and malformed lines alike', () => {
  const catalogue = latin1(
    [
      '\xef\xbb\xbfCORE 2.9.12&BASE 1.1.0\tBASE 1.1.5\tSYSTEM',
      'CORE 2.10.3&BASE 1.1.0\tCORE 2.9.12\tSYSTEM_UPDATESCHECK',
      '# a comment',
      '',
      'OPTA-1.20=on&CORE 2.50\tOPTB-3.00=ON&CORE 2.00,=OFF,OPTA-1.10=ON\tOPTION',
      'Foo-1.2& Base 3\tFoo-1.1&Base 4\tADD-IN',
      'Foo-1.2\tFoo-1.1',
      'Foo-1.2\tBar-1.0,\\x80\tADD-IN',
      'Foo-1.2\t\\N\t\\N',
      'Foo-1.2\t\\q\tADD-IN',
      'CORE 99999999999\tCORE 1.0\tsystem\r',
    ].join('\n'),
  );
  const lint = brimsel.lint(catalogue);
  const native = nativeLintJson(catalogue);
  assert.equal(lint.status, native.status);
  assert.deepEqual(lint.findings, native.out.split('\n').filter(Boolean).map((line) => JSON.parse(line)));
  assert.deepEqual(lint.errors, native.err.split('\n').filter(Boolean));
  assert.ok(lint.findings.length >= 6);

  const batch = brimsel.batch(catalogue);
  const nativeJson = nativeBatchJson(catalogue);
  assert.equal(batch.status, nativeJson.status);
  assert.equal(batch.status, 65);
  // The module gives texts as UTF-8 read into strings; the JSON lines hold one character a byte.
  const utf8 = (text) => (text === null ? null : latin1(text).toString('utf8'));
  assert.deepEqual(
    batch.answers,
    nativeJson.out
      .split('\n')
      .filter(Boolean)
      .map((line) => JSON.parse(line))
      .map((answer) =>
        answer.result !== null
          ? { ...answer, candidate: utf8(answer.candidate), installed: utf8(answer.installed), kind: utf8(answer.kind) }
          : answer,
      ),
  );
  assert.deepEqual(batch.errors, nativeJson.err.split('\n').filter(Boolean));

  const plain = nativeLint(latin1('Foo-1.2\tBar-1.0,7,Foo-1.0\tADD-IN\n'));
  assert.match(plain.out, /nameless-entry/);
});

test('lint with a kind reads one candidate a line', () => {
  const lines = latin1('Foo-1.2& Base 3\nFoo-99999999999\n');
  const lint = brimsel.lint(lines, { kind: 'ADD-IN' });
  assert.deepEqual(
    lint.findings.map((f) => [f.line, f.column, f.name]),
    [
      [1, 9, 'requirement-space'],
      [2, 5, 'value-cap'],
      [2, 5, 'part-layout'],
    ],
  );
  assert.throws(() => brimsel.lint(lines, { kind: 'add-in' }), RangeError);
});

test('lintCall places each finding in the text it names', () => {
  const cases = [
    ['CORE 1,2', 'CORE 1.0', 'SYSTEM', [['byte-outside-set', 'candidate', 6]]],
    ['Foo-1.2', 'Bar-1.0\\x\t,Foo-1.1', 'ADD-IN', [['byte-outside-set', 'installed', 7]]],
    ['Foo-1.2', '\\\\\t\n', 'ADD-IN', [['byte-outside-set', 'installed', 0]]],
    ['#Foo-99999999999', 'Foo-1.0', 'ADD-IN', [['byte-outside-set', 'candidate', 0]]],
    ['Foo-99999999999', 'Bar-1.0,,Foo-1.0', 'ADD-IN', [['value-cap', 'candidate', 4], ['nameless-entry', 'installed', 8]]],
    ['Foo-1.0', 'Foo-1.1', 'ADD-in', [['unknown-kind', 'kind', 0]]],
    ['Foo-1.0', 'Foo-1.1', '', [['unknown-kind', 'kind', 0]]],
    ['OPTA-1.20=é', 'OPTA-1.10', 'OPTION', [['byte-outside-set', 'candidate', 10]]],
  ];
  for (const [candidate, installed, kind, expected] of cases) {
    const found = brimsel.lintCall(candidate, installed, kind).map((f) => [f.name, f.in, f.at]);
    assert.deepEqual(found, expected, `${candidate} | ${installed} | ${kind}`);
  }
});

test('value and compare agree with the native tool', () => {
  for (const text of ['2.10.3', '', 'abc', '2024.01.15.1234', '00', '1-2-3 x9']) {
    assert.equal(brimsel.value(text).line + '\n', nativeValue(text), text);
  }
  for (const [a, op, b] of [
    ['2.10.3', 'gt', '2.9.12'],
    ['1.2', 'eq', '12'],
    ['1.0', 'lt', '1.1'],
    ['9', 'ge', '9'],
    ['x', 'ne', ''],
    ['1', 'le', '0'],
  ]) {
    assert.equal(brimsel.compare(a, op, b), nativeCompare(a, op, b) === 0, `${a} ${op} ${b}`);
  }
  assert.throws(() => brimsel.compare('1', 'gte', '2'), RangeError);
});

test('texts are cut at a zero byte, null texts count as empty, and megabytes are answered', () => {
  assert.equal(brimsel.check('CORE 1.2\0junk,', 'CORE 1.0', 'SYSTEM').name, 'RESULT_APPLY');
  assert.equal(brimsel.check('CORE 1.2', 'CORE 1.0', 'SYSTEM\0X').name, 'RESULT_APPLY');
  assert.equal(brimsel.check(null, null, null).name, 'RESULT_SKIP');
  assert.equal(brimsel.check(null, 'CORE 1.0', 'SYSTEM').name, 'RESULT_INVALID');
  assert.equal(brimsel.check('CORE 1.2', null, 'SYSTEM').name, 'RESULT_APPLY');

  const megabyte = 'Foo-1.0,'.repeat(1 << 17);
  const many = brimsel.explain('Foo-2.0', megabyte, 'ADD-IN');
  assert.equal(many.name, nativeBatch(latin1(`Foo-2.0\t${megabyte}\tADD-IN\n`)).out.split('\t')[1].trim());
  assert.equal(many.entryCount, 1 << 17);
  assert.equal(many.entries.length, 1);
  const walked = brimsel.explain('Foo-2.0', 'Bar-1.0,'.repeat(1 << 17), 'ADD-IN');
  assert.equal(walked.entriesRead, 1 << 17);
  assert.equal(walked.entries.length, 1000);
  const every = Buffer.from(Array.from({ length: 255 }, (_, i) => i + 1));
  for (const kind of ['SYSTEM', 'OPTION', 'ADD-IN', '']) {
    const answer = brimsel.explain(every, every, kind);
    assert.equal(answer.name, 'RESULT_INVALID');
    if (kind !== '') assert.deepEqual(answer.refused.at, 0);
  }
  const long = brimsel.explain('CORE ' + '1'.repeat(1 << 20), 'CORE 1.0', 'SYSTEM');
  assert.equal(long.capped.length, 1);
  assert.equal(long.name, 'RESULT_APPLY');
});

function npm(args, cwd) {
  const done = spawnSync('npm', args, { cwd, encoding: 'utf8' });
  assert.equal(done.status, 0, `npm ${args.join(' ')}: ${done.stderr}`);
  return done.stdout;
}

test('npm pack makes a package, of the project\'s version, that Node installs offline and imports', () => {
  const module = path.join(root, 'web/module');
  const { version } = JSON.parse(readFileSync(path.join(module, 'package.json'), 'utf8'));
  const project = /project\(Brimsel VERSION ([0-9.]+)/.exec(readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8'))[1];
  assert.equal(version, project);
  const scratch = path.join(root, 'build/web/pack');
  rmSync(scratch, { recursive: true, force: true });
  mkdirSync(path.join(scratch, 'consumer'), { recursive: true });
  const [packed] = JSON.parse(npm(['pack', '--json', '--pack-destination', scratch], module));
  assert.deepEqual(packed.files.map((file) => file.path).sort(), [
    'README.md',
    'brimsel.d.ts',
    'brimsel.js',
    'brimsel.wasm',
    'package.json',
  ]);
  writeFileSync(path.join(scratch, 'consumer/package.json'), '{"name":"consumer","private":true,"type":"module"}\n');
  npm(['install', '--offline', '--no-audit', '--no-fund', path.join(scratch, packed.filename)], path.join(scratch, 'consumer'));
  const script =
    "import { check, explain } from 'brimsel'; " +
    "console.log(check('CORE 1.2', 'CORE 1.0', 'SYSTEM').name, explain('Foo-1.2', 'Foo-1.1', 'ADD-IN').lines.at(-1));";
  const done = spawnSync(process.execPath, ['--input-type=module', '-e', script], { cwd: path.join(scratch, 'consumer'), encoding: 'utf8' });
  assert.equal(done.status, 0, done.stderr);
  const expected = nativeExplain('Foo-1.2', 'Foo-1.1', 'ADD-IN').out.trim().split('\n');
  assert.equal(done.stdout, `${nativeExplain('CORE 1.2', 'CORE 1.0', 'SYSTEM').out.split(' ')[0]} ${expected.at(-1)}\n`);
});

test('brimsel.d.ts declares what brimsel.js exports, and a strict TypeScript build of a user of it passes', () => {
  const declared = [...readFileSync(path.join(root, 'web/module/brimsel.d.ts'), 'utf8').matchAll(/^export (?:function|const) (\w+)/gm)]
    .map((match) => match[1])
    .sort();
  assert.deepEqual(declared, Object.keys(brimsel).sort());
  const tsc = path.join(root, 'web/tests/node_modules/.bin/tsc');
  const done = spawnSync(tsc, ['--noEmit', '--strict', '--module', 'nodenext', '--moduleResolution', 'nodenext', '--target', 'es2022', 'types.ts'], {
    cwd: path.join(root, 'web/tests'),
    encoding: 'utf8',
  });
  assert.equal(done.status, 0, done.stdout + done.stderr);
});

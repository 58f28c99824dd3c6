// The playground page in headless Chromium: it answers and explains each call in the native tool's words,
// marks what the words point at, agrees with batch and lint on a catalogue, and reopens from its link.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { accessSync, constants, mkdirSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';

import {
  documentedExplanations,
  nativeBatch,
  nativeBatchJson,
  nativeExplain,
  nativeLint,
  nativeLintJson,
  root,
  tool,
} from './native.js';

const screenshots = path.join(root, 'build/web/screenshots');
const latin1 = (text) => Buffer.from(text, 'latin1');

function chromiumOnPath() {
  if (process.env.BRIMSEL_CHROMIUM) return process.env.BRIMSEL_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (scripts/test-web installs Debian\'s)');
}

let server;
let address;
let browser;
let page;
const pageErrors = [];

function firstLine(stream) {
  return new Promise((resolve, reject) => {
    let seen = '';
    stream.on('data', (chunk) => {
      seen += chunk;
      const newline = seen.indexOf('\n');
      if (newline >= 0) resolve(seen.slice(0, newline));
    });
    stream.on('end', () => reject(new Error(`scripts/playground ended before its address: ${seen}`)));
  });
}

async function newPage(viewport = { width: 1280, height: 900 }) {
  const made = await browser.newPage({ viewport });
  made.on('pageerror', (error) => pageErrors.push(error));
  return made;
}

async function open(into, url) {
  await into.goto(url);
  await into.waitForSelector('html[data-ready]');
}

before(async () => {
  server = spawn(path.join(root, 'scripts/playground'), ['--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stderr.resume();
  address = await firstLine(server.stdout);
  assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  const isRoot = process.getuid?.() === 0;
  browser = await chromium.launch({
    executablePath: chromiumOnPath(),
    // Chromium does not start as root with its sandbox; everyone else keeps it.
    chromiumSandbox: !isRoot,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  page = await newPage();
  await open(page, address);
  mkdirSync(screenshots, { recursive: true });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// The page is busy from an input until the latest texts are answered.
async function settle(on = page) {
  await on.waitForFunction(() => document.documentElement.dataset.busy === undefined);
}

async function setCall(candidate, installed, kind, on = page) {
  await on.fill('#candidate', candidate);
  await on.fill('#installed', installed);
  await on.fill('#kind', kind);
  await settle(on);
}

async function shown(on = page) {
  return on.evaluate(() => ({
    result: document.querySelector('#result .result-name').textContent,
    symbol: document.querySelector('#result .result-symbol').textContent,
    explanation: document.getElementById('explanation').textContent,
    rows: [...document.querySelectorAll('#entries tbody tr')].map((row) => ({
      label: row.querySelector('th').textContent,
      className: row.className,
      status: row.querySelector('.status').textContent,
      cells: [...row.querySelectorAll('td')].map((cell) => cell.textContent),
    })),
    entriesNote: document.getElementById('entries-note').hidden ? null : document.getElementById('entries-note').textContent,
    marks: [...document.querySelectorAll('#marked-texts mark')].map((mark) => ({
      in: mark.closest('dd').previousElementSibling.textContent,
      kind: mark.className,
      text: mark.textContent,
      title: mark.title,
      // The characters before the mark, as the page shows them.
      before: (() => {
        const range = document.createRange();
        range.setStart(mark.closest('dd'), 0);
        range.setEndBefore(mark);
        return range.toString();
      })(),
    })),
    findings: [...document.querySelectorAll('#findings li')].map((item) => item.textContent),
  }));
}

// What the page must show for one call, from the native tool's explanation of it.
async function expectCall(written, installedWritten, kindWritten, name) {
  await setCall(written, installedWritten, kindWritten);
  // The texts as the fields hold them: a text area holds each carriage return as a newline.
  const [candidate, installed, kind] = await Promise.all(['#candidate', '#installed', '#kind'].map((id) => page.inputValue(id)));
  const native = nativeExplain(candidate, installed, kind);
  const look = await shown();
  assert.equal(look.explanation, native.out, `${name}: the explanation`);
  assert.equal(look.result, native.out.split('\n')[0], `${name}: the result`);
  const decides = /^ {2}entry (\d+) decides$/m.exec(native.out);
  const deciding = look.rows.filter((row) => row.className.split(' ').includes('deciding'));
  if (decides) {
    assert.equal(deciding.length, 1, `${name}: one deciding entry`);
    assert.equal(deciding[0].label, `Entry ${decides[1]}`, `${name}: the deciding entry`);
    assert.match(deciding[0].status, /decides/);
  } else {
    assert.equal(deciding.length, 0, `${name}: no deciding entry`);
  }
  const nameless = /^ {2}entry (\d+) ".*" has no name: (.*)$/m.exec(native.out);
  if (nameless) {
    assert.match(deciding[0].status, /has no name/, `${name}: the nameless entry is flagged`);
    assert.ok(look.entriesNote.includes(`has no name: ${nameless[2].replace(/ \(from offset \d+ on\)$/, '')}`), name);
    for (const row of look.rows.filter((r) => /^Entry (\d+)$/.test(r.label) && Number(r.label.slice(6)) > Number(nameless[1])))
      assert.match(row.status, /never read: hidden by entry/, `${name}: ${row.label}`);
  }
  const refused = /holds the byte .* at offset (\d+), outside the/.exec(native.out);
  if (refused) {
    const texts = { candidate, installed };
    const which = /the candidate holds/.test(native.out) ? 'candidate' : 'installed';
    const bytes = Buffer.from(texts[which], 'utf8');
    const offset = Number(refused[1]);
    const mark = look.marks.find((m) => m.kind === 'byte-outside-set' && m.in.toLowerCase() === which);
    assert.ok(mark, `${name}: the refused byte is marked`);
    assert.equal(mark.before, bytes.subarray(0, offset).toString('utf8'), `${name}: the mark stands at offset ${offset}`);
    assert.match(mark.title, /outside the .* set: the call answers RESULT_INVALID \[byte-outside-set\]$/);
    assert.ok(look.findings.some((f) => f.includes('(this byte answered the call)')), `${name}: the byte that answered`);
  }
  if (/counts as 2147483647, the cap/.test(native.out)) {
    const mark = look.marks.find((m) => m.kind === 'value-cap');
    assert.ok(mark, `${name}: the capped value is marked`);
    assert.match(mark.text, /^\d+$/);
    assert.ok(native.out.includes(`"${mark.text}" counts as 2147483647, the cap`), name);
  }
  return look;
}

const furtherCases = [
  ['SYSTEM, install mode', 'CORE 1.2.0&BASE 1.1.0', 'BASE 1.1.5', 'SYSTEM'],
  ['SYSTEM, update-check mode, nothing installed', 'CORE 1.2.0', '', 'SYSTEM_UPDATESCHECK'],
  ['OPTION, install mode, switching off', 'OPTA-1.10=OFF', 'OPTA-1.10=ON', 'OPTION'],
  ['OPTION, update-check mode', 'OPTA-1.20=ON&CORE 2.50', 'OPTB-3.00,OPTA-1.10=ON&CORE 2.00', 'OPTION_UPDATESCHECK'],
  ['ADD-IN, install mode, no entry matches', 'Foo-2.0&Base 5', 'Bar-1.0&Base 6,Baz-1.0&Base 4', 'ADD-IN'],
  ['ADD-IN, update-check mode', 'Foo-1.2', 'Bar-1.0,Foo-1.1', 'ADD-IN_UPDATESCHECK'],
  ['a deciding nameless OPTION entry', 'OPTA-1.20', 'OPTB-1.0,=OFF,OPTA-1.0,OPTC-2.0', 'OPTION'],
  ['a deciding nameless ADD-IN entry at the end', 'Foo-1.2', 'Bar-1.0,,', 'ADD-IN'],
  ['a refused byte in the installed list', 'Foo-1.0', 'Bar-1.0,Foo=1.1', 'ADD-IN'],
  ['a refused byte after UTF-8', 'CORE 1.2 é', 'CORE 1.0', 'SYSTEM'],
  ['a refused tab', 'Foo-1.2', 'Bar-1.0\tFoo-1.1', 'ADD-IN_UPDATESCHECK'],
  ['a capped value', 'CORE 99999999999&BASE 1.0', 'BASE 1.0', 'SYSTEM'],
  ['a capped required version in a list', 'OPTA-2.0&CORE 1.0', 'OPTA-1.0&CORE 123456789012', 'OPTION'],
  ['a malformed entry', 'Foo-1.2', 'Bar-1.0,Foo--1.1,Baz-1.0', 'ADD-IN'],
  ['a malformed candidate', '-1.2', 'Foo-1.0', 'ADD-IN'],
  ['an unknown kind', 'Foo-1.2', 'Foo-1.1', 'add-in'],
  ['an empty kind', 'Foo-1.2', 'Foo-1.1', ''],
  ['an empty candidate', '', 'CORE 1.0', 'SYSTEM'],
  ['both texts empty', '', '', 'OPTION'],
];

test('the page has a label for every field', async () => {
  for (const label of ['Candidate', 'Installed', 'Kind', 'Catalogue']) {
    const field = page.getByLabel(label, { exact: true });
    assert.equal(await field.count(), 1, label);
    assert.ok(await field.isEditable(), label);
  }
  assert.equal(await page.getByLabel('keyword', { exact: true }).count(), 1);
});

test('every documented --explain example: the answer and the words of brimsel check --explain', async () => {
  const examples = documentedExplanations();
  assert.ok(examples.length >= 5, `only ${examples.length} examples found in the documents`);
  for (const example of examples) await expectCall(...example.texts, `${example.file}: ${example.command}`);
});

test('each kind and mode, nameless entries, refused bytes, capped values and malformed texts', async () => {
  for (const [name, candidate, installed, kind] of furtherCases) await expectCall(candidate, installed, kind, name);
});

// What the page sets apart while a line of the explanation is pointed at or focused: in a text, the
// element, the characters before it and its own; in the entries table, the row.
async function spokenOf(on = page) {
  return on.evaluate(() =>
    [...document.querySelectorAll('.spoken-of')].map((made) => {
      const dd = made.closest('dd');
      if (!dd) return { row: made.querySelector('th').textContent, deciding: made.classList.contains('deciding') };
      const range = document.createRange();
      range.setStart(dd, 0);
      range.setEndBefore(made);
      const kind = [...made.classList].filter((name) => name !== 'spoken-of').join(' ');
      const text = dd.previousElementSibling.textContent;
      return { in: text, element: `${made.tagName.toLowerCase()}.${kind}`, before: range.toString(), text: made.textContent };
    }),
  );
}

const escaped = (words) => words.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const lineOf = (words, on = page) => on.locator('#explanation .line').filter({ hasText: new RegExp(`^${escaped(words)}$`) });
const ruleLine = (on = page) => on.locator('#explanation .line').filter({ hasText: /^rule: / });

async function pointAt(line, on = page) {
  assert.equal(await line.count(), 1);
  await line.hover();
  const marked = await spokenOf(on);
  // Away from the explanation, nothing is set apart.
  await on.hover('#result');
  assert.deepEqual(await spokenOf(on), [], 'the marks go with the pointer');
  return marked;
}

test('a line of the explanation marks the entry, the bytes or the row it speaks of', async () => {
  await setCall('Foo-1.2', 'Bar-1.0,Foo-1.1,Baz-1.0', 'ADD-IN');
  assert.deepEqual(await spokenOf(), []);
  const entry2 = [
    { in: 'Installed', element: 'span.entry-text', before: 'Bar-1.0,', text: 'Foo-1.1' },
    { row: 'Entry 2', deciding: true },
  ];
  assert.deepEqual(await pointAt(lineOf('entry 2 decides')), entry2, 'entry 2 decides');
  assert.deepEqual(await pointAt(ruleLine()), entry2, 'the rule: the deciding entry');
  // Each entry's line, against the native tool's words for the entry.
  const native = nativeExplain('Foo-1.2', 'Bar-1.0,Foo-1.1,Baz-1.0', 'ADD-IN').out;
  const parsed = [...native.matchAll(/^ {2}(parsing entry (\d+) "(.*)")$/gm)];
  assert.equal(parsed.length, 2);
  for (const [, words, position, text] of parsed) {
    const marked = await pointAt(lineOf(words));
    assert.deepEqual(marked.map((m) => m.text ?? m.row), [text, `Entry ${position}`], words);
    assert.deepEqual(await pointAt(lineOf(lineWith(native, new RegExp(`^entry ${position}: name `)))), marked, `entry ${position}:`);
  }
  assert.deepEqual(await pointAt(lineOf('parsing the candidate "Foo-1.2"')), [
    { in: 'Candidate', element: 'span.text', before: '', text: 'Foo-1.2' },
    { row: 'Candidate', deciding: false },
  ]);
  assert.equal(await lineOf('RESULT_APPLY 1').count(), 0, 'the result line speaks of nothing, and is no link');
  assert.equal(await page.locator('#explanation .line').count(), native.split('\n').length - 2, 'every other line is');

  // The default call: a nameless entry decides, and the bytes behind it are never read.
  await setCall('Foo-2.0', 'Bar-1.0,7,Foo-1.0', 'ADD-IN');
  const nameless = lineWith(nativeExplain('Foo-2.0', 'Bar-1.0,7,Foo-1.0', 'ADD-IN').out, /^entry 2 "7" has no name/);
  assert.deepEqual(await pointAt(lineOf(nameless)), [
    { in: 'Installed', element: 'span.entry-text', before: 'Bar-1.0,', text: '7' },
    { in: 'Installed', element: 'span.unread-text', before: 'Bar-1.0,7,', text: 'Foo-1.0' },
    { row: 'Entry 2', deciding: true },
  ]);
  await lineOf('entry 2 decides').hover();
  await page.screenshot({ path: path.join(screenshots, 'explanation-line.png'), fullPage: true });
  await page.hover('#result');
});

// The one line of an explanation whose words match.
function lineWith(explanation, words) {
  const lines = explanation.split('\n').map((line) => line.replace(/^ {2}/, '')).filter((line) => words.test(line));
  assert.equal(lines.length, 1, String(words));
  return lines[0];
}

test('the rule line marks the refused byte, and a capped line the capped version, inside its entry', async () => {
  await setCall('Foo-1.0', 'Bar-1.0,Foo=1.1', 'ADD-IN');
  assert.deepEqual(await pointAt(ruleLine()), [
    { in: 'Installed', element: 'mark.byte-outside-set', before: 'Bar-1.0,Foo', text: '=' },
  ]);
  await setCall('CORE 1,2&BASE 99999999999', 'CORE 1.0', 'SYSTEM');
  assert.deepEqual(await pointAt(ruleLine()), [{ in: 'Candidate', element: 'mark.byte-outside-set', before: 'CORE 1', text: ',' }]);

  const texts = ['OPTA-2.0&CORE 1.0', 'OPTB-1.0,OPTA-1.0&CORE 123456789012', 'OPTION'];
  await setCall(...texts);
  const native = nativeExplain(...texts).out;
  const capped = { in: 'Installed', element: 'mark.value-cap', before: 'OPTB-1.0,OPTA-1.0&CORE ', text: '123456789012' };
  assert.deepEqual(await pointAt(lineOf(lineWith(native, /^entry 2: required version .* the cap/))), [capped]);
  // The deciding entry holds the capped mark.
  const entry2 = [
    { in: 'Installed', element: 'span.entry-text', before: 'OPTB-1.0,', text: 'OPTA-1.0&CORE 123456789012' },
    { row: 'Entry 2', deciding: true },
  ];
  assert.deepEqual(await pointAt(ruleLine()), entry2);
  assert.deepEqual(await pointAt(lineOf(lineWith(native, /^entry 2: name /))), entry2, 'the fields line: the entry');

  await setCall('CORE 99999999999&BASE 99999999999', 'BASE 1.0', 'SYSTEM');
  const both = nativeExplain('CORE 99999999999&BASE 99999999999', 'BASE 1.0', 'SYSTEM').out;
  assert.deepEqual(await pointAt(lineOf(lineWith(both, /^candidate: version .* the cap/))), [
    { in: 'Candidate', element: 'mark.value-cap', before: 'CORE ', text: '99999999999' },
  ]);
  assert.deepEqual(await pointAt(lineOf(lineWith(both, /^candidate: required version .* the cap/))), [
    { in: 'Candidate', element: 'mark.value-cap', before: 'CORE 99999999999&BASE ', text: '99999999999' },
  ]);
  assert.deepEqual(await pointAt(lineOf(lineWith(both, /^installed: name /))), [
    { in: 'Installed', element: 'span.text', before: '', text: 'BASE 1.0' },
    { row: 'Installed', deciding: false },
  ]);
  assert.deepEqual(pageErrors, []);
});

test('a line reached from the keyboard marks what it speaks of, and Enter scrolls to it', async () => {
  const keys = await newPage({ width: 1280, height: 480 });
  await open(keys, address);
  await setCall('Foo-1.2', 'Bar-1.0,Foo-1.1,Baz-1.0', 'ADD-IN', keys);
  // One line is the explanation's one stop for Tab; the arrow keys go from line to line.
  assert.equal(await keys.locator('#explanation [tabindex="0"]').count(), 1);
  await keys.focus('#explanation .line[tabindex="0"]');
  const lines = await keys.locator('#explanation .line').count();
  for (let i = 0; i < lines && (await keys.evaluate(() => document.activeElement.textContent)) !== 'entry 2 decides'; i++)
    await keys.keyboard.press('ArrowDown');
  assert.equal(await keys.evaluate(() => document.activeElement.textContent), 'entry 2 decides');
  assert.equal(await keys.locator('#explanation [tabindex="0"]').textContent(), 'entry 2 decides', 'Tab comes back to it');
  assert.deepEqual(await spokenOf(keys), [
    { in: 'Installed', element: 'span.entry-text', before: 'Bar-1.0,', text: 'Foo-1.1' },
    { row: 'Entry 2', deciding: true },
  ]);
  const inView = () =>
    keys.evaluate(() => {
      const box = document.querySelector('.entry-text.spoken-of').getBoundingClientRect();
      return box.top >= 0 && box.bottom <= innerHeight;
    });
  assert.equal(await inView(), false, 'the entry is out of view while its line is');
  await keys.keyboard.press('Enter');
  assert.equal(await inView(), true, 'Enter scrolls the entry into view');
  assert.equal(await keys.evaluate(() => document.activeElement.textContent), 'entry 2 decides', 'the line keeps the focus');
  await keys.keyboard.press('ArrowUp');
  assert.equal(
    await keys.evaluate(() => document.activeElement.textContent),
    'entry 2: name "Foo", version "1.1" (11), requires name "", version "0" (0)',
    'ArrowUp goes to the line before',
  );
  await keys.keyboard.press('Shift+Tab');
  assert.deepEqual(await spokenOf(keys), [], 'leaving the explanation leaves nothing set apart');
  // An explanation whose lines speak of nothing shown is itself the one stop, as it scrolls.
  await setCall('', '', 'OPTION', keys);
  assert.equal(await keys.locator('#explanation .line').count(), 0);
  assert.equal(await keys.getAttribute('#explanation', 'tabindex'), '0');
  await setCall('Foo-1.2', 'Foo-1.1', 'ADD-IN', keys);
  assert.equal(await keys.getAttribute('#explanation', 'tabindex'), null);
  assert.equal(await keys.locator('#explanation [tabindex="0"]').count(), 1);
  await keys.close();
});

test('the result is told by its name, a symbol and a frame, not by colour alone', async () => {
  const seen = new Map();
  for (const [candidate, installed, kind] of [
    ['CORE 1.2', 'CORE 1.0', 'SYSTEM'],
    ['CORE 1.0', 'CORE 1.2', 'SYSTEM'],
    ['CORE 1.2&BASE 1.0', 'CORE 1.0', 'SYSTEM'],
    ['CORE 1,2', 'CORE 1.0', 'SYSTEM'],
  ]) {
    await setCall(candidate, installed, kind);
    const look = await page.evaluate(() => {
      const result = document.getElementById('result');
      const style = getComputedStyle(result);
      return {
        name: result.querySelector('.result-name').textContent,
        symbol: result.querySelector('.result-symbol').textContent,
        meaning: result.querySelector('.result-meaning').textContent,
        border: `${style.borderTopStyle} ${style.borderTopWidth}`,
      };
    });
    seen.set(look.name, look);
  }
  assert.deepEqual([...seen.keys()], ['RESULT_APPLY 1', 'RESULT_SKIP -1', 'RESULT_NOT_APPLICABLE -2', 'RESULT_INVALID 8388608']);
  for (const key of ['symbol', 'meaning', 'border'])
    assert.equal(new Set([...seen.values()].map((look) => look[key])).size, 4, `each result has its own ${key}`);
});

test('screenshots of a nameless entry, a refused byte and the catalogue', async () => {
  await setCall('Foo-2.0', 'Bar-1.0,7,Foo-1.0', 'ADD-IN');
  await page.screenshot({ path: path.join(screenshots, 'nameless-entry.png'), fullPage: true });
  await setCall('CORE 1,2&BASE 99999999999', 'CORE 1.0', 'SYSTEM');
  await page.locator('#call').screenshot({ path: path.join(screenshots, 'refused-byte.png') });
  const phone = await newPage({ width: 390, height: 844 });
  await open(phone, address);
  await setCall('OPTA-1.20=ON&CORE 2.50', 'OPTB-3.00=ON&CORE 2.00,OPTA-1.10=OFF&CORE 2.00', 'OPTION', phone);
  await phone.screenshot({ path: path.join(screenshots, 'phone.png'), fullPage: true });
  const overflow = await phone.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.equal(overflow, 0, 'the page does not scroll sideways on a phone');
  await phone.close();
});

const catalogue = [
  'CORE 2.9.12&BASE 1.1.0\tBASE 1.1.5\tSYSTEM',
  'CORE 2.10.3&BASE 1.1.0\tCORE 2.9.12\tSYSTEM_UPDATESCHECK',
  '# a comment, no call',
  '',
  'OPTA-1.20=on&CORE 2.50\tOPTB-3.00=ON&CORE 2.00,=OFF,OPTA-1.10=ON\tOPTION',
  'Foo-1.2& Base 3\tFoo-1.1&Base 4\tADD-IN',
  'Foo-1.2\tFoo-1.1',
  'Foo-1.2\t\\N\tADD-IN',
  'Foo-1.2\tBar-1.0,\\x80\tADD-IN',
  'Foo-1.2\tFoo-1.1\t\\q',
  'CORE 1\\t2\tCORE 99999999999\tSYSTEM',
  'Foo-1.3\tFoo-1.1\tAdd-In',
].join('\n');

test('the catalogue pane agrees with brimsel batch and brimsel lint, line by line', async () => {
  await page.fill('#catalogue', catalogue);
  await settle();
  const rows = await page.evaluate(() =>
    [...document.querySelectorAll('#catalogue-lines tbody tr')].map((row) => ({
      line: Number(row.querySelector('th').textContent),
      answer: row.querySelector('.answer').textContent,
      printed: row.querySelector('.answer .batch-line')?.textContent ?? null,
      why: row.querySelector('.answer .why')?.textContent ?? null,
      refused: row.querySelector('.answer').classList.contains('refused'),
      // Each finding as lint writes it, and its note on a line of its own.
      findings: [...row.querySelectorAll('.findings li')].flatMap((item) => {
        const note = item.querySelector('.note-line');
        const finding = [...item.childNodes].filter((node) => node !== note).map((node) => node.textContent).join('');
        return note ? [finding, note.textContent] : [finding];
      }),
    })),
  );
  const lines = catalogue.split('\n');
  assert.equal(rows.length, lines.length);
  const batch = nativeBatchJson(latin1(catalogue));
  const jsonLines = batch.out.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  const answers = new Map(jsonLines.map((answer) => [answer.line, answer]));
  // What plain batch prints, one line an answer or a refusal, in the order of the JSON lines.
  const printed = nativeBatch(latin1(catalogue)).out.split('\n').filter(Boolean);
  assert.equal(printed.length, jsonLines.length);
  const printedOf = new Map(jsonLines.map((answer, i) => [answer.line, printed[i]]));
  const malformed = new Map(
    batch.err
      .split('\n')
      .filter(Boolean)
      .map((line) => /^brimsel: <stdin>:(\d+): (.*)$/.exec(line))
      .map((match) => [Number(match[1]), match[2]]),
  );
  assert.ok(malformed.size >= 2 && answers.size >= 8);
  const lint = nativeLint(latin1(catalogue));
  const findings = new Map();
  for (const line of lint.out.split('\n').filter(Boolean)) {
    const number = Number(/^<stdin>:(\d+):/.exec(line)[1]);
    findings.set(number, [...(findings.get(number) ?? []), line.replace(/^<stdin>:/, '')]);
  }
  assert.ok(findings.size >= 5);
  for (const row of rows) {
    if (answers.has(row.line)) {
      const answer = answers.get(row.line);
      // The line as batch prints it: "1\tRESULT_APPLY", or "0\tMALFORMED_LINE" for a line that is no call.
      assert.equal(row.printed, printedOf.get(row.line), `line ${row.line}: ${row.answer}`);
      assert.equal(row.printed, `${answer.result ?? 0}\t${answer.name}`, `line ${row.line}`);
      assert.equal(row.refused, answer.result === null, `line ${row.line}`);
      assert.equal(row.why, answer.result === null ? malformed.get(row.line) : null, `line ${row.line}: the report`);
    } else {
      assert.equal(row.answer, 'no call', `line ${row.line}`);
    }
    assert.deepEqual(row.findings, findings.get(row.line) ?? [], `line ${row.line}`);
  }
  assert.ok([...answers.values()].some((answer) => answer.result === null && malformed.has(answer.line)));
  const calls = jsonLines.filter((answer) => answer.result !== null).length;
  const findingCount = nativeLintJson(latin1(catalogue)).out.split('\n').filter(Boolean).length;
  assert.equal(
    await page.textContent('#catalogue-summary'),
    `${calls} calls answered, ${malformed.size} malformed lines, ${findingCount} findings ` +
      `(lint exit status ${lint.status}).`,
  );
  await page.locator('#catalogue-pane').screenshot({ path: path.join(screenshots, 'catalogue.png') });
});

test('the share link reopens the page with the same texts', async () => {
  const texts = ['OPTA-1.20=ON&CORE 2.50 +%#é', 'OPTB-3.00=ON&CORE 2.00,\nOPTA-1.10=OFF', 'OPTION_UPDATESCHECK'];
  await setCall(...texts);
  await page.fill('#catalogue', 'Foo-1.2\tFoo-1.1\tADD-IN\n# 100% & more');
  await settle();
  const wanted = encodeURIComponent(texts[1]);
  await page.waitForFunction((part) => document.getElementById('share').getAttribute('href')?.includes(part), wanted);
  const link = new URL(await page.getAttribute('#share', 'href'), address).href;
  const before = await shown();
  const again = await newPage();
  await open(again, link);
  for (const [id, text] of [
    ['#candidate', texts[0]],
    ['#installed', texts[1]],
    ['#kind', texts[2]],
    ['#catalogue', 'Foo-1.2\tFoo-1.1\tADD-IN\n# 100% & more'],
  ])
    assert.equal(await again.inputValue(id), text, id);
  assert.deepEqual(await shown(again), before);
  assert.equal(new URL(link).search, '', 'the texts travel only in the fragment');
  await again.close();
});

test('keyboard use: every field is reached by Tab, the kind by arrow keys, and Tab types a tab in the catalogue', async () => {
  const keys = await newPage();
  await open(keys, address);
  const order = [];
  for (let i = 0; i < 16; i++) {
    await keys.keyboard.press('Tab');
    order.push(await keys.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  const at = (id) => order.indexOf(id);
  for (const id of ['candidate', 'installed', 'kind', 'kind-choice', 'share', 'copy-link', 'copy-command', 'catalogue'])
    assert.ok(at(id) >= 0, `${id} is reached by Tab: ${order.join(' ')}`);
  assert.ok(at('candidate') < at('installed') && at('installed') < at('kind') && at('kind') < at('kind-choice'));

  await keys.focus('#candidate');
  await keys.keyboard.press('Control+A');
  await keys.keyboard.type('CORE 1.3');
  await keys.keyboard.press('Tab');
  await keys.keyboard.press('Control+A');
  await keys.keyboard.type('CORE 1.2');
  await keys.keyboard.press('Tab');
  await keys.keyboard.press('Control+A');
  await keys.keyboard.type('SYSTEM_UPDATESCHECK');
  await settle(keys);
  assert.equal((await shown(keys)).result, 'RESULT_APPLY 1');
  await keys.focus('#kind-choice');
  assert.equal(await keys.inputValue('#kind-choice'), 'SYSTEM_UPDATESCHECK');
  await keys.keyboard.press('ArrowUp');
  await settle(keys);
  assert.equal(await keys.inputValue('#kind'), 'SYSTEM');

  await keys.focus('#catalogue');
  await keys.keyboard.press('Control+A');
  await keys.keyboard.type('CORE 1.3');
  await keys.keyboard.press('Tab');
  await keys.keyboard.type('CORE 1.2');
  await keys.keyboard.press('Tab');
  await keys.keyboard.type('SYSTEM');
  assert.equal(await keys.inputValue('#catalogue'), 'CORE 1.3\tCORE 1.2\tSYSTEM');
  await settle(keys);
  assert.match(await keys.textContent('#catalogue-lines tbody tr .answer'), /1\tRESULT_APPLY$/);
  await keys.keyboard.press('Escape');
  await keys.keyboard.press('Tab');
  assert.notEqual(await keys.evaluate(() => document.activeElement.id), 'catalogue', 'Escape, then Tab, leaves the catalogue');
  await keys.close();
});

test('hostile input: a megabyte, every byte value, a zero byte and an empty kind leave the page answering', async (t) => {
  const timed = async (what, step) => {
    const start = performance.now();
    await step();
    t.diagnostic(`${what}: ${(performance.now() - start).toFixed(0)} ms`);
  };
  const megabyteList = 'Foo-1.0,'.repeat(1 << 17);
  await timed('a megabyte installed list', () => setCall('Foo-2.0', megabyteList, 'ADD-IN'));
  let look = await shown();
  assert.equal(look.result, 'RESULT_APPLY 1');
  // The first entry decides: the entries behind it are never read, and are named as one range.
  assert.equal(look.rows.length, 1 + 1);
  assert.match(look.entriesNote, /The 131071 entries behind it, from offset 8 on, are never read/);
  await timed('a megabyte installed list walked whole', () => setCall('Foo-2.0', 'Bar-1.0,'.repeat(1 << 17), 'ADD-IN'));
  look = await shown();
  assert.equal(look.rows.length, 1 + 250);
  assert.match(look.entriesNote, /The call read 131072 entries; the first 250 are listed/);

  const megabyteVersion = 'CORE ' + '9'.repeat(1 << 20);
  await timed('a megabyte candidate', () => setCall(megabyteVersion, 'CORE 1.0', 'SYSTEM'));
  look = await shown();
  const nativeAnswer = JSON.parse(nativeBatchJson(latin1(`${megabyteVersion}\tCORE 1.0\tSYSTEM\n`)).out);
  assert.equal(look.result, `${nativeAnswer.name} ${nativeAnswer.result}`);
  // The mark of the capped megabyte shows its start and end and how many bytes stand between them.
  const capped = look.marks.filter((mark) => mark.kind === 'value-cap');
  assert.equal(capped.length, 1);
  assert.equal(capped[0].text, `${'9'.repeat(160)}… ${(1 << 20) - 320} bytes not shown …${'9'.repeat(160)}`);
  assert.equal(capped[0].before, 'CORE ');
  assert.ok((await page.textContent('#marked-texts')).length < 5000, 'the texts are shown in windows');

  const everyByte = String.fromCodePoint(...Array.from({ length: 255 }, (_, i) => i + 1));
  for (const kind of ['SYSTEM', 'OPTION', 'ADD-IN_UPDATESCHECK', '']) await expectCall(everyByte, everyByte, kind, `every byte, ${kind}`);

  await setCall('CORE 1.2\0,', 'CORE 1.0', 'SYSTEM');
  look = await shown();
  assert.equal(look.result, 'RESULT_APPLY 1');
  assert.match(await page.textContent('#candidate-note'), /zero byte at offset 8 ends the text/);

  const hostileCatalogue =
    Array.from({ length: 255 }, (_, i) => `\\x${(i + 1).toString(16).padStart(2, '0')}\t${everyByte.slice(i)}\tADD-IN`).join('\n') +
    '\n' +
    megabyteList;
  await timed('a hostile catalogue', async () => {
    await page.fill('#catalogue', hostileCatalogue);
    await settle();
  });
  // A text area holds each line break as a newline: the catalogue is what the field holds.
  const bytes = Buffer.from(await page.inputValue('#catalogue'), 'utf8');
  const nativeAnswers = nativeBatchJson(bytes).out.split('\n').filter(Boolean).map((line) => JSON.parse(line));
  // Calls answered, and apart from them the lines refused as no call.
  const calls = nativeAnswers.filter((answer) => answer.result !== null).length;
  const malformed = nativeAnswers.filter((answer) => answer.name === 'MALFORMED_LINE').length;
  assert.ok(calls > 0 && malformed > 0 && calls + malformed === nativeAnswers.length);
  const findings = nativeLint(bytes);
  assert.equal(
    await page.textContent('#catalogue-summary'),
    `${calls} calls answered, ${malformed} malformed lines, ${findings.out.split('\n').filter(Boolean).length} findings ` +
      `(lint exit status ${findings.status}).`,
  );

  // Still answering afterwards; how long a typical answer takes in the page is told, not asserted.
  await timed('a typical call after them', () => setCall('CORE 1.3', 'CORE 1.2', 'SYSTEM'));
  assert.equal((await shown()).result, 'RESULT_APPLY 1');
  await page.fill('#catalogue', catalogue);
  await settle();
  const latency = await page.evaluate(async () => {
    const candidate = document.getElementById('candidate');
    const answered = () =>
      new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (document.documentElement.dataset.busy !== undefined) return;
          observer.disconnect();
          resolve();
        });
        observer.observe(document.documentElement, { attributes: true, attributeFilter: ['data-busy'] });
      });
    const times = [];
    for (let i = 0; i < 21; i++) {
      const start = performance.now();
      const done = answered();
      candidate.value = `CORE 1.${i + 3}&BASE 1.0`;
      candidate.dispatchEvent(new Event('input'));
      await done;
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b)[10];
  });
  t.diagnostic(`a typical call, from the input to its answer shown: ${latency.toFixed(1)} ms (median of 21)`);
  assert.deepEqual(pageErrors, []);
});

test('the kind keeps a line break, typed or in the link, and the call reads it as the library does', async () => {
  for (const [kind, name] of [
    ['SYSTEM\n', 'RESULT_INVALID 8388608'],
    ['SYS\nTEM', 'RESULT_INVALID 8388608'],
    ['\nSYSTEM', 'RESULT_INVALID 8388608'],
  ]) {
    const look = await expectCall('CORE 1.2', 'CORE 1.0', kind, JSON.stringify(kind));
    assert.equal(look.result, name, JSON.stringify(kind));
    assert.equal(await page.inputValue('#kind'), kind);
    assert.equal(await page.inputValue('#kind-choice'), '', 'no keyword is chosen');
    assert.match(await page.textContent('#kind-note'), /holds a line break/);
    const shownKind = look.marks.find((mark) => mark.in === 'Kind' && mark.kind === 'unknown-kind');
    assert.equal(shownKind?.text, kind.replace('\n', '↵'), 'the line break is seen');
    assert.equal(Number(await page.getAttribute('#kind', 'rows')), 2, 'the field is as tall as its lines');
  }
  const again = await newPage();
  await open(again, `${address}#c=CORE%201.2&i=CORE%201.0&k=SYS%0ATEM`);
  assert.equal(await again.inputValue('#kind'), 'SYS\nTEM');
  assert.equal((await shown(again)).result, nativeExplain('CORE 1.2', 'CORE 1.0', 'SYS\nTEM').out.split('\n')[0]);
  await again.waitForFunction(() => document.getElementById('share').getAttribute('href') !== '#');
  assert.match(await again.getAttribute('#share', 'href'), /&k=SYS%0ATEM&/, 'the link keeps it');
  await again.close();
});

test('in-page links keep the texts in the address, and a reload opens the same call', async () => {
  const nav = await newPage({ width: 1280, height: 600 });
  await open(nav, address);
  await setCall('OPTA-1.20=ON&CORE 2.50', 'OPTA-1.10=OFF', 'OPTION', nav);
  await nav.waitForFunction(() => location.hash.includes('k=OPTION&'));
  const before = await nav.evaluate(() => location.hash);
  for (const [link, pane] of [
    ['Catalogue', 'catalogue-pane'],
    ['One call', 'call'],
  ]) {
    await nav.getByRole('link', { name: link, exact: true }).click();
    assert.equal(await nav.evaluate(() => location.hash), before, `${link}: the address keeps the texts`);
    // At the top of the window, or as near as the page scrolls.
    const { top, bottomReached } = await nav.evaluate(
      (id) => ({
        top: document.getElementById(id).getBoundingClientRect().top,
        bottomReached: scrollY + innerHeight >= document.documentElement.scrollHeight - 1,
      }),
      pane,
    );
    assert.ok(Math.abs(top) < 2 || (top > 0 && top < 300 && bottomReached), `${link}: the pane is in view (${top})`);
    assert.equal(await nav.evaluate(() => document.activeElement.id), pane, `${link}: Tab goes on from the pane`);
  }
  await nav.reload();
  await nav.waitForSelector('html[data-ready]');
  for (const [id, text] of [
    ['#candidate', 'OPTA-1.20=ON&CORE 2.50'],
    ['#installed', 'OPTA-1.10=OFF'],
    ['#kind', 'OPTION'],
  ])
    assert.equal(await nav.inputValue(id), text, `${id} after the reload`);
  // A pane's name put in the address by hand scrolls to it and gives the address back its texts.
  await nav.evaluate(() => (location.hash = '#catalogue-pane'));
  await nav.waitForFunction((hash) => location.hash === hash, before);
  await nav.close();
});

test('texts too long for the address are said to be, and the address holds none of them', async () => {
  const long = await newPage();
  await open(long, address);
  await long.waitForFunction(() => location.hash.startsWith('#c='));
  assert.ok(await long.locator('#address-note').isHidden());
  await long.evaluate((text) => {
    const candidate = document.getElementById('candidate');
    candidate.value = text;
    candidate.dispatchEvent(new Event('input'));
  }, 'CORE ' + '9'.repeat(1 << 20));
  await long.locator('#address-note').waitFor({ state: 'visible' });
  assert.match(await long.textContent('#address-note'), /too long to keep in the address .* a reload or a copied address opens the first example/);
  assert.equal(await long.evaluate(() => location.hash), '');
  assert.equal(await long.getAttribute('#share', 'href'), null);
  await setCall('CORE 1.2', 'CORE 1.0', 'SYSTEM', long);
  await long.locator('#address-note').waitFor({ state: 'hidden' });
  await long.waitForFunction(() => location.hash.startsWith('#c=CORE%201.2&'));
  await long.close();
});

test('without its module the page says why: opened from disk, or a host without brimsel.wasm', async () => {
  assert.ok(await page.locator('#load-failure').isHidden(), 'served, the page answers');
  const disk = await newPage();
  await disk.goto(pathToFileURL(path.join(root, 'build/web/site/index.html')).href);
  await disk.locator('#load-failure').waitFor({ state: 'visible' });
  const words = await disk.textContent('#load-failure');
  assert.match(words, /opened from disk \(file:\/\/\)/);
  assert.match(words, /only over http/);
  assert.match(words, /scripts\/playground/);
  await disk.screenshot({ path: path.join(screenshots, 'opened-from-disk.png') });
  await disk.close();

  const hostless = await newPage();
  await hostless.route('**/module/brimsel.wasm', (route) => route.fulfill({ status: 404, body: '' }));
  await hostless.goto(address);
  await hostless.locator('#load-failure').waitFor({ state: 'visible' });
  assert.match(await hostless.textContent('#load-failure-why'), /the module did not load: brimsel\.wasm: 404/);
  await hostless.close();
});

test('a refused byte past ASCII, or one that does not show, is marked as the escapes of its bytes', async () => {
  for (const [name, candidate, installed, kind, marked] of [
    ['a zero-width space', 'Foo-1.2\u200b', 'Foo-1.1', 'ADD-IN', '\\xE2\\x80\\x8B'],
    ['a letter past ASCII', 'CORE 1.2 é', 'CORE 1.0', 'SYSTEM', '\\xC3\\xA9'],
    ['a no-break space in the list', 'Foo-1.2', 'Bar-1.0,Foo-1.1\u00a0', 'ADD-IN', '\\xC2\\xA0'],
    ['a character past the BMP', 'OPTA-1.2😀', 'OPTA-1.1', 'OPTION', '\\xF0\\x9F\\x98\\x80'],
    ['a control byte', 'CORE 1.2\u0001', 'CORE 1.0', 'SYSTEM', '\\x01'],
  ]) {
    const look = await expectCall(candidate, installed, kind, name);
    assert.equal(look.result, 'RESULT_INVALID 8388608', name);
    const mark = look.marks.find((m) => m.kind === 'byte-outside-set');
    assert.equal(mark.text, marked, name);
  }
  // Elsewhere too, what does not show is written as its escape: here in the kind, which no keyword is.
  const look = await expectCall('CORE 1.2', 'CORE 1.0', 'SYSTEM\u200b', 'a zero-width space in the kind');
  assert.equal(look.marks.find((m) => m.kind === 'unknown-kind').text, 'SYSTEM\\xE2\\x80\\x8B');
  assert.match(await page.textContent('#kind-note'), /a byte that does not show/);
});

test('the page names the version of the library it runs', async () => {
  const native = spawnSync(tool, ['--version'], { encoding: 'utf8' });
  assert.match(native.stdout, /^brimsel \S+\n$/);
  assert.equal(`brimsel ${await page.textContent('#version')}\n`, native.stdout);
});

// Runs a command line in bash, with brimsel the native tool.
function runLine(line) {
  const done = spawnSync('bash', ['-c', `brimsel() { "$BRIMSEL_TOOL" "$@"; }\n${line}`], {
    env: { ...process.env, BRIMSEL_TOOL: tool },
    maxBuffer: 1 << 24,
  });
  return { status: done.status, out: done.stdout.toString('latin1'), err: done.stderr.toString('latin1') };
}

test('copy as command line: the line reproduces the call in a shell, byte for byte', async () => {
  const context = await browser.newContext({ permissions: ['clipboard-read', 'clipboard-write'] });
  const copier = await context.newPage();
  copier.on('pageerror', (error) => pageErrors.push(error));
  await open(copier, address);
  const everyByte = String.fromCodePoint(...Array.from({ length: 255 }, (_, i) => i + 1));
  const cases = [
    ['Foo-2.0', 'Bar-1.0,7,Foo-1.0', 'ADD-IN', 'Foo-2.0 Bar-1.0,7,Foo-1.0 ADD-IN'],
    ['CORE 2.9.12&BASE 1.1.0', 'BASE 1.1.5', 'SYSTEM', "'CORE 2.9.12&BASE 1.1.0' 'BASE 1.1.5' SYSTEM"],
    ['-1.2', '', 'ADD-IN', "-1.2 '' ADD-IN"],
    ["it's", '*$HOME`x`!', 'OPTION', "'it'\\''s' '*$HOME`x`!' OPTION"],
    ['Foo-1.2', 'Foo-1.1', 'SYS\nTEM', "Foo-1.2 Foo-1.1 $'SYS\\nTEM'"],
    ['CORE 1.2 é', 'Foo\u200b-1.0', "a\\b'c\td\r", "$'CORE 1.2 \\xC3\\xA9' $'Foo\\xE2\\x80\\x8B-1.0' $'a\\\\b\\x27c\\td\\n'"],
    ['CORE 1.2\0, after the zero', 'CORE 1.0', 'SYSTEM', "'CORE 1.2' 'CORE 1.0' SYSTEM"],
    [everyByte, everyByte.slice(100), 'OPTION', null],
  ];
  for (const [candidate, installed, kind, words] of cases) {
    await setCall(candidate, installed, kind, copier);
    await copier.click('#copy-command');
    await copier.waitForFunction(() => document.getElementById('command-note').textContent !== '');
    assert.equal(await copier.textContent('#command-note'), 'Command line copied.');
    const line = await copier.evaluate(() => navigator.clipboard.readText());
    if (words !== null) assert.equal(line, `brimsel check --explain -- ${words}`);
    assert.equal(await copier.textContent('#command-line'), line, 'the line shown is the line copied');
    // The call as the page makes it: the texts that the fields hold, each up to a zero byte.
    const read = await Promise.all(['#candidate', '#installed', '#kind'].map((id) => copier.inputValue(id)));
    const native = nativeExplain(...read.map((text) => text.split('\0')[0]));
    const run = runLine(line);
    assert.equal(run.err, '', JSON.stringify(line));
    assert.equal(run.out, native.out, `the line prints the page's explanation: ${JSON.stringify(line)}`);
    assert.equal(run.status, native.status);
    assert.equal(run.out, `${(await shown(copier)).explanation}`);
  }
  await copier.locator('.command').screenshot({ path: path.join(screenshots, 'command-line.png') });
  await context.close();
  assert.deepEqual(pageErrors, []);
});

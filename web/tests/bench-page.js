// The playground page's time a keystroke with a megabyte version text, in headless Chromium; run by
// hand after scripts/build-web (node bench-page.js [KEYSTROKES]), not by the tests.
//
// It types at the end of the candidate of a SYSTEM call whose version is 1 MiB of nines, which
// counts 2147483647, the cap, and tells the median and the longest of each keystroke's times, from its
// key: to the input event (the browser's own editing of the field), to the answer shown, and to the
// first frame drawn after it; and the longest task of the page's thread meanwhile. For a yardstick, the
// same keystrokes in a bare text area that holds the same text and nothing else.
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const keystrokes = Number(process.argv[2] ?? 20);
const text = 'CORE ' + '9'.repeat(1 << 20);

function chromiumOnPath() {
  if (process.env.BRIMSEL_CHROMIUM) return process.env.BRIMSEL_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(path.join(folder, name), constants.X_OK);
        return path.join(folder, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH');
}

function firstLine(stream) {
  return new Promise((resolve, reject) => {
    let seen = '';
    stream.on('data', (chunk) => {
      seen += chunk;
      if (seen.includes('\n')) resolve(seen.slice(0, seen.indexOf('\n')));
    });
    stream.on('end', () => reject(new Error(`scripts/playground ended before its address: ${seen}`)));
  });
}

// Sets up, in the page, the times of the next keystroke in `field`; `answered` names the element
// whose change shows the answer, or null for none.
function arm({ field, answered }) {
  window.benchTasks = [];
  window.benchTimes = new Promise((resolve) => {
    document.addEventListener(
      'keydown',
      (event) => {
        const times = {};
        const pressed = event.timeStamp;
        const drawn = () =>
          requestAnimationFrame(() =>
            requestAnimationFrame(() => {
              times.drawn = performance.now() - pressed;
              times.task = Math.max(0, ...window.benchTasks);
              resolve(times);
            }),
          );
        document.getElementById(field).addEventListener(
          'input',
          () => {
            times.edited = performance.now() - pressed;
            if (answered === null) return drawn();
            const observer = new MutationObserver(() => {
              observer.disconnect();
              times.answered = performance.now() - pressed;
              drawn();
            });
            observer.observe(document.getElementById(answered), { childList: true, subtree: true, characterData: true });
          },
          { once: true, capture: true },
        );
      },
      { once: true, capture: true },
    );
  });
}

async function measure(page, field, answered) {
  await page.evaluate(() => {
    new PerformanceObserver((list) => window.benchTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({
      type: 'longtask',
    });
  });
  await page.focus(`#${field}`);
  await page.keyboard.press('End');
  const runs = [];
  for (let i = 0; i < keystrokes; i++) {
    await page.evaluate(arm, { field, answered });
    await page.keyboard.press(i % 2 === 0 ? '9' : 'Backspace');
    runs.push(await page.evaluate(() => window.benchTimes));
  }
  const figure = (key) => {
    const sorted = runs.map((run) => run[key]).sort((a, b) => a - b);
    return `${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms (longest ${sorted.at(-1).toFixed(0)})`;
  };
  const lines = [`  key to input event: ${figure('edited')}`];
  if (answered !== null) lines.push(`  key to answer shown: ${figure('answered')}`);
  lines.push(`  key to frame drawn: ${figure('drawn')}`, `  longest task of the page's thread: ${figure('task')} (0: none over 50 ms)`);
  return lines.join('\n');
}

const server = spawn(path.join(root, 'scripts/playground'), ['--port', '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
const browser = await chromium.launch({
  executablePath: chromiumOnPath(),
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update'],
});
try {
  const address = await firstLine(server.stdout);
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(address);
  await page.waitForSelector('html[data-ready]');
  const settle = () => page.waitForFunction(() => document.documentElement.dataset.busy === undefined, null, { timeout: 0 });
  await page.fill('#installed', 'CORE 1.0');
  await page.fill('#kind', 'SYSTEM');
  await settle();
  // Set as a script or a paste sets it: typing it in would leave the browser's editing slower.
  await page.evaluate((candidate) => {
    const field = document.getElementById('candidate');
    field.value = candidate;
    field.dispatchEvent(new Event('input'));
  }, text);
  await settle();
  console.log(`${keystrokes} keystrokes at the end of a candidate of ${text.length} bytes`);
  console.log(`the page:\n${await measure(page, 'candidate', 'result')}`);

  const bare = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await bare.setContent('<textarea id="bare" rows="1" spellcheck="false" style="width: 100%"></textarea>');
  await bare.evaluate((value) => (document.getElementById('bare').value = value), text);
  console.log(`a bare text area of the same text:\n${await measure(bare, 'bare', null)}`);
} finally {
  await browser.close();
  server.kill();
}

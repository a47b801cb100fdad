// The page in headless Chromium: whole runs typed key by key, each screen compared cell by cell
// with the in-process run of the same keys; break, report, print view, scaling, focus.
// Run by tools/test-web, which passes the page's address, the in-process runs (JSON), the
// browser and a folder for screenshots in the environment.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';

const url = process.env.INDEMNITY_URL;
const expected = JSON.parse(readFileSync(process.env.INDEMNITY_EXPECTED, 'utf8'));
const shots = process.env.INDEMNITY_SHOTS;
const runs = expected.runs;
const kStepMs = 10000;

let browser;
let page;
let profile;
const requests = [];

before(async () => {
  profile = mkdtempSync(join(tmpdir(), 'indemnity-chromium-'));
  browser = await puppeteer.launch({
    executablePath: process.env.INDEMNITY_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
  page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  page.on('request', (request) => requests.push(request.url()));
  // The print dialog cannot be answered headless: count the calls instead.
  await page.evaluateOnNewDocument(() => {
    window.printCalls = 0;
    window.print = () => { window.printCalls += 1; };
  });
});

after(async () => {
  const process = browser && browser.process();
  if (browser) await browser.close().catch(() => {});
  if (process && process.exitCode === null && process.signalCode === null) process.kill('SIGKILL');
  if (profile) rmSync(profile, {recursive: true, force: true});
});

// The screen as the page shows it: each row's text, each cell's attribute, the cursor.
function screenState() {
  return page.evaluate(() => {
    const screen = document.getElementById('screen');
    const rows = [];
    const attributes = [];
    for (const row of screen.children) {
      rows.push(row.textContent);
      let hex = '';
      for (const span of row.children) {
        const attribute = Number(span.dataset.attribute || 7).toString(16).padStart(2, '0');
        hex += attribute.repeat(span.textContent.length);
      }
      attributes.push(hex);
    }
    return {
      rows,
      attributes,
      cursor: [Number(screen.dataset.cursorRow), Number(screen.dataset.cursorCol),
               screen.dataset.cursorVisible === 'true'],
      state: screen.dataset.state,
      children: screen.children.length,
    };
  });
}

function expectScreen(actual, wanted, where) {
  assert.equal(actual.children, 25, where + ': 25 rows');
  for (let row = 0; row < 25; ++row) {
    assert.equal([...actual.rows[row]].length, 80, `${where}: row ${row + 1} has 80 cells`);
    assert.equal(actual.rows[row], wanted.rows[row], `${where}: row ${row + 1}`);
    if (wanted.attributes)
      assert.equal(actual.attributes[row], wanted.attributes[row], `${where}: colours of row ${row + 1}`);
  }
  if (wanted.cursor) assert.deepEqual(actual.cursor, wanted.cursor, where + ': cursor');
}

async function untilWaiting() {
  await page.waitForFunction(() => {
    const screen = document.getElementById('screen');
    return screen.dataset.waiting === 'true' || screen.dataset.state === 'ended';
  }, {timeout: kStepMs});
}

async function untilEnded() {
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended',
                             {timeout: kStepMs});
}

// One key as a keyboard strikes it; `breakBy` says how the Break key is given.
async function press(key, breakBy = 'ctrl-backslash') {
  if (key === 'Break') {
    if (breakBy === 'button') {
      await page.click('#break');
    } else {
      await page.keyboard.down('Control');
      await page.keyboard.press(breakBy === 'ctrl-pause' ? 'Pause' : 'Backslash');
      await page.keyboard.up('Control');
    }
  } else if (key.startsWith('Ctrl+')) {
    await page.keyboard.down('Control');
    await page.keyboard.press(`Key${key.slice(5).toUpperCase()}`);
    await page.keyboard.up('Control');
  } else if ([...key].length === 1 && key.charCodeAt(0) > 126) {
    // Outside the US layout: a key event with this key value, as another layout sends it.
    const session = await page.createCDPSession();
    await session.send('Input.dispatchKeyEvent', {type: 'keyDown', key, text: key});
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key});
    await session.detach();
  } else {
    await page.keyboard.press(key);
  }
}

// Types the run's keys one at each look at the keyboard, comparing the screen there with the
// in-process run's; then the end.
async function typeRun(name, {breakBy, onWait} = {}) {
  const run = runs[name];
  assert.equal(run.waits.length, run.keys.length, name + ': one key for each wait');
  for (let i = 0; i < run.keys.length; ++i) {
    await untilWaiting();
    const state = await screenState();
    expectScreen(state, run.waits[i], `${name}, wait ${i + 1}`);
    if (onWait) await onWait(i, state);
    await press(run.keys[i], breakBy);
  }
  await untilEnded();
  const end = await screenState();
  expectScreen(end, run.final, `${name}, at the end`);
  return end;
}

async function runAgain() {
  await untilEnded();
  await page.click('#run-again');
  await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'running');
}

function printedPages(printed) {
  // The printer's bytes as the print view shows them: lines, and pages with something on them.
  return printed.replace(/\r\n/g, '\n').split('\f').filter((text) => text.replace(/\n/g, '') !== '');
}

test('the first screen after loading, from the files the page ships', async () => {
  const started = Date.now();
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  await untilWaiting();
  const firstScreenMs = await page.evaluate(() => performance.now());
  console.log(`# first screen ${Math.round(firstScreenMs)} ms after navigation start ` +
              `(${Date.now() - started} ms wall clock)`);
  const state = await screenState();
  expectScreen(state, {rows: expected.expected.explanation, cursor: [21, 14, true]}, 'explanation');
  const origin = new URL(url).origin;
  for (const requested of requests) assert.ok(requested.startsWith(origin + '/'), requested);
  assert.ok(await page.evaluate(() => document.fonts.check('16px "DejaVu Sans Mono"')));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
});

test('keys do nothing in the browser while the program runs, and only with the focus', async () => {
  await page.evaluate(() => { window.stillHere = true; });
  await press('F5');  // no reload: a key code 0 for the line
  await press('Backspace');
  await page.evaluate(() => document.getElementById('break').focus());
  await page.keyboard.press('x');  // the screen has no focus: not its key
  await page.focus('#screen');
  await untilWaiting();
  assert.equal(await page.evaluate(() => window.stillHere), true);
  expectScreen(await screenState(), {rows: expected.expected.explanation, cursor: [21, 14, true]},
               'after F5, Backspace and a key elsewhere');
  await page.reload({waitUntil: 'domcontentloaded'});
});

test('example 1 answered N: every screen as in-process', async () => {
  const end = await typeRun('example-one-no', {
    onWait: async (i, state) => {
      const checkpoints = {0: 'explanation', 1: 'advert', 13: 'input', 15: 'question'};
      if (checkpoints[i]) expectScreen(state, {rows: expected.expected[checkpoints[i]]}, checkpoints[i]);
      if (i === 15) {
        // The cursor: an underline in the cell after "? ", blinking, in the cell's colour.
        const cursor = await page.evaluate(() => {
          const element = document.getElementById('cursor');
          const style = getComputedStyle(element);
          const cell = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--cell-width'));
          const row = document.querySelector('#screen > div').getBoundingClientRect().height;
          return {column: element.offsetLeft / cell + 1, row: (element.offsetTop + element.offsetHeight) / row,
                  thin: element.offsetHeight <= row / 4, width: element.offsetWidth / cell,
                  blinking: style.animationName, colour: style.backgroundColor};
        });
        assert.deepEqual(cursor, {column: 31, row: 24, thin: true, width: 1, blinking: 'cursor-blink',
                                  colour: 'rgb(170, 170, 170)'});
      }
      if (i === 15 && shots) {
        const display = await page.$('#display');
        writeFileSync(join(shots, 'results-screen.png'), await display.screenshot());
      }
    },
  });
  expectScreen(end, {rows: expected.expected.afterNo, cursor: [24, 1, true]}, 'after N');
  assert.equal(end.state, 'ended');
  assert.equal(await page.evaluate(() => window.printCalls), 0);
  assert.equal(await page.evaluate(() => document.getElementById('report').textContent), '');
  assert.equal(await page.evaluate(() => document.getElementById('run-again').hidden), false);
});

test('example 1 answered Y after Run again: the report in its print view, printed once', async () => {
  await runAgain();
  const end = await typeRun('example-one-yes');
  expectScreen(end, {rows: expected.expected.afterYes}, 'after Y');
  const report = await page.evaluate(() => {
    const element = document.getElementById('report');
    return {hidden: element.hidden, pages: [...element.children].map((page) => page.textContent)};
  });
  assert.equal(report.hidden, true);
  assert.deepEqual(report.pages, printedPages(runs['example-one-yes'].printed));
  assert.equal(report.pages.length, 1);
  assert.match(report.pages[0], /^Basic premium per Principal = £  4950\.00\n/);
  assert.equal(await page.evaluate(() => window.printCalls), 1);
  // The print view shows the report alone, on one sheet.
  await page.emulateMediaType('print');
  const shown = await page.evaluate(() => ({
    report: getComputedStyle(document.getElementById('report')).display,
    console: getComputedStyle(document.getElementById('console')).display,
  }));
  assert.deepEqual(shown, {report: 'block', console: 'none'});
  const pdf = Buffer.from(await page.pdf({preferCSSPageSize: true})).toString('latin1');
  assert.equal((pdf.match(/\/Type\s*\/Page[^s]/g) || []).length, 1, 'one sheet');
  await page.emulateMediaType(null);
});

test('an error run: 0 principals', async () => {
  await runAgain();
  const end = await typeRun('zero-principals');
  expectScreen(end, {rows: expected.expected.zeroPrincipals, cursor: [2, 27, true]}, 'error 11');
  assert.equal(await page.evaluate(() => document.getElementById('report').textContent), '');
});

test('Break at a wait (Ctrl+\\) leaves the typed text and ends at once', async () => {
  await runAgain();
  const end = await typeRun('break-at-a-wait');
  assert.equal(end.state, 'ended');
});

test('Break with Ctrl+Pause', async () => {
  await runAgain();
  await typeRun('break-at-a-wait', {breakBy: 'ctrl-pause'});
});

test('Break while typing, from the Break button', async () => {
  await runAgain();
  await typeRun('break-while-typing', {breakBy: 'button'});
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
});

test('a break pressed between runs does not reach the next one', async () => {
  await page.keyboard.down('Control');
  await page.keyboard.press('Backslash');
  await page.keyboard.up('Control');
  await runAgain();
  await untilWaiting();
  expectScreen(await screenState(), {rows: expected.expected.explanation}, 'a fresh run');
  await page.reload({waitUntil: 'domcontentloaded'});
});

for (const name of ['increase', 'overflowing-picture', 'overflowing-figure', 'editing']) {
  test(`the run "${name}" as in-process`, async () => {
    await typeRun(name);
    await page.reload({waitUntil: 'domcontentloaded'});
  });
}

test('keys typed ahead are read at the next looks', async () => {
  await untilWaiting();
  await page.keyboard.type('\r\r100000\r1\r0\r0\r');
  await untilWaiting();
  expectScreen(await screenState(), {rows: expected.expected.question, cursor: [24, 31, true]},
               'typed ahead');
});

test('the screen scales in whole pixels to the window', async () => {
  for (const [width, height] of [[800, 600], [1280, 900], [1920, 1080], [500, 400]]) {
    await page.setViewport({width, height});
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const size = await page.evaluate(() => {
      const style = getComputedStyle(document.documentElement);
      const box = document.querySelector('#screen > div').getBoundingClientRect();
      return {cell: parseFloat(style.getPropertyValue('--cell-width')),
              rowHeight: box.height, rowWidth: box.width};
    });
    assert.ok(Number.isInteger(size.cell), `${width}x${height}: a whole-pixel cell`);
    assert.equal(size.rowWidth, 80 * size.cell, `${width}x${height}: 80 cells a row`);
    assert.ok(Number.isInteger(size.rowHeight), `${width}x${height}: whole-pixel rows`);
    if (width >= 800) assert.ok(80 * size.cell <= width, `${width}x${height}: fits`);
  }
  await page.setViewport({width: 1024, height: 768});
});

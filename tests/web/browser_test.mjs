// SPDX-License-Identifier: MIT
// The page in headless Chromium: whole runs typed key by key, each screen compared cell by cell
// with the in-process run of the same keys and checked with axe-core; break, report, print view,
// scaling, focus; a phone's keyboard, the screen reader's announcements, the page offline.
// Run by tools/test-web, which passes the page's address, its folder, the in-process runs
// (JSON), the browser and a folder for screenshots in the environment.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {request as httpRequest} from 'node:http';
import {execFileSync, spawn} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';
import {expectScreen, screenState as stateOf} from './screen_checks.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const url = process.env.INDEMNITY_URL;
const site = process.env.INDEMNITY_SITE;
const expected = JSON.parse(readFileSync(process.env.INDEMNITY_EXPECTED, 'utf8'));
const shots = process.env.INDEMNITY_SHOTS;
const runs = expected.runs;
const kStepMs = 10000;

let browser;
let page;
let profile;
const requests = [];
const failures = [];  // answers of 400 and above

before(async () => {
  profile = mkdtempSync(join(tmpdir(), 'indemnity-chromium-'));
  browser = await puppeteer.launch({
    executablePath: process.env.INDEMNITY_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
  page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  page.on('request', (request) => requests.push(request.url()));
  page.on('response', (response) => {
    if (response.status() >= 400) failures.push(`${response.status()} ${response.url()}`);
  });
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

const screenState = () => stateOf(page);

// axe-core on the page as it stands: no violations of any rule.
async function expectAccessible(where, on = page) {
  if (!await on.evaluate(() => typeof window.axe === 'object')) await on.evaluate(axeSource);
  const violations = await on.evaluate(async () => {
    const result = await window.axe.run(document, {resultTypes: ['violations']});
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violations, [], where + ': axe-core');
}

async function untilWaiting(on = page) {
  await on.waitForFunction(() => {
    const screen = document.getElementById('screen');
    return screen.dataset.waiting === 'true' || screen.dataset.state === 'ended';
  }, {timeout: kStepMs});
}

async function untilEnded(on = page) {
  await on.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended',
                           {timeout: kStepMs});
}

// The run's end cursor: where the program left it, hidden now that the run is over.
const hiddenAt = (cursor) => [cursor[0], cursor[1], false];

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
    await expectAccessible(`${name}, wait ${i + 1}`);
    if (onWait) await onWait(i, state);
    await press(run.keys[i], breakBy);
  }
  await untilEnded();
  const end = await screenState();
  expectScreen(end, {...run.final, cursor: hiddenAt(run.final.cursor)}, `${name}, at the end`);
  await expectAccessible(`${name}, at the end`);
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
  const firstScreenMs = await page.evaluate(() => performance.getEntriesByName('first-screen')[0].startTime);
  console.log(`# first screen ${Math.round(firstScreenMs)} ms after navigation start ` +
              `(${Date.now() - started} ms wall clock)`);
  const state = await screenState();
  expectScreen(state, {rows: expected.expected.explanation, cursor: [21, 14, true]}, 'explanation');
  const origin = new URL(url).origin;
  for (const requested of requests) assert.ok(requested.startsWith(origin + '/'), requested);
  // Every file asked for is there, the icon the browser shows in its tab among them.
  await page.waitForNetworkIdle({idleTime: 200, timeout: kStepMs});
  assert.ok(requests.some((requested) => /\/icon\.svg$/.test(requested)), 'the icon asked for');
  assert.deepEqual(failures, []);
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
  expectScreen(end, {rows: expected.expected.afterNo, cursor: [24, 1, false]}, 'after N');
  assert.equal(await page.evaluate(() => document.getElementById('cursor').className.includes('shown')),
               false, 'no cursor after the run');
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
  expectScreen(end, {rows: expected.expected.zeroPrincipals, cursor: [2, 27, false]}, 'error 11');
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
  assert.equal(await page.evaluate(() => document.activeElement.id), 'run-again', 'the end moves the focus');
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

test('the status line says what the run says in words: a figure read in part, then error 9', async () => {
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  const readInPart = 'the gross fees were read as 250000 from "250000x"; type figures as digits alone';
  await typeRun('above-the-scale', {
    onWait: async (i) => {
      // The wait for the principals, once the fees' line has been read.
      if (i === 10) assert.match(await status(), new RegExp('^' + readInPart.replace(/[()]/g, '\\$&')));
      if (i < 10) assert.equal(await status(), '');
    },
  });
  const said = await status();
  assert.ok(said.startsWith(readInPart), said);
  assert.match(said, /per principal .* are 250000, above the top of the scale \(230000\), and the scale gives no premium above it/);
  await runAgain();
  await untilWaiting();
  assert.equal(await status(), '', 'a new run clears what the last one said');
  await page.reload({waitUntil: 'domcontentloaded'});
});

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

test('rows reach assistive technology without their trailing blanks', async () => {
  await untilWaiting();
  const rows = await page.evaluate(() => [...document.querySelectorAll('#screen > div')].map((row) => ({
    text: row.textContent,
    spoken: [...row.children].filter((span) => span.getAttribute('aria-hidden') !== 'true')
      .map((span) => span.textContent).join(''),
  })));
  assert.ok(rows.some((row) => row.spoken !== ''), 'some text is spoken');
  for (const [i, row] of rows.entries())
    assert.equal(row.spoken, row.text.trimEnd(), `row ${i + 1}`);
  const tree = await page.accessibility.snapshot({root: await page.$('#screen'), interestingOnly: false});
  const names = [];
  const walk = (node) => {
    if (node.role === 'StaticText') names.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(tree);
  assert.ok(names.length > 0);
  for (const name of names) assert.equal(name, name.trimEnd(), `"${name}" without trailing blanks`);
});

test('Alt+Q leaves the screen, as the page says; Tab stays the calculator\'s', async () => {
  await page.reload({waitUntil: 'domcontentloaded'});
  await untilWaiting();
  const help = await page.evaluate(() => {
    const element = document.getElementById('keys-help');
    const box = element.getBoundingClientRect();
    return {text: element.textContent.replace(/\s+/g, ' '), shown: box.width > 0 && box.height > 0,
            describes: document.getElementById('screen').getAttribute('aria-describedby')};
  });
  assert.match(help.text, /Alt\+Q leaves the screen/);
  assert.ok(help.shown, 'the way out is shown on the page');
  assert.equal(help.describes, 'keys-help');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'Tab is a key of the run');
  await page.keyboard.down('Alt');
  await page.keyboard.press('KeyQ');
  await page.keyboard.up('Alt');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'break');
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'on past the screen');
  await page.focus('#break');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'and back to it');
  // Alt+Q typed nothing: the run still waits at its first screen, the Tab typed before.
  await untilWaiting();
  assert.equal(await page.evaluate(() => document.getElementById('screen').dataset.state), 'running');
  await page.reload({waitUntil: 'domcontentloaded'});
});

test('no horizontal overflow, nothing cut off, from 320 pixels wide', async () => {
  const sizes = [[320, 568, true], [360, 740, true], [412, 915, true], [740, 360, true], [1280, 800, false]];
  for (const [width, height, phone] of sizes) {
    await page.setViewport({width, height, isMobile: phone, hasTouch: phone, deviceScaleFactor: phone ? 3 : 1});
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const layout = await page.evaluate(() => {
      const screen = document.getElementById('display').getBoundingClientRect();
      const row = document.querySelector('#screen > div').getBoundingClientRect();
      return {scrollWidth: document.documentElement.scrollWidth, clientWidth: document.documentElement.clientWidth,
              left: screen.left, right: screen.right, rowWidth: row.width,
              cell: parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--cell-width')),
              zoomable: !/user-scalable=no|maximum-scale/.test(document.querySelector('meta[name=viewport]').content)};
    });
    const where = `${width}x${height}`;
    assert.ok(layout.scrollWidth <= layout.clientWidth, `${where}: no horizontal scrolling (${layout.scrollWidth})`);
    assert.ok(layout.left >= 0 && layout.right <= layout.clientWidth, `${where}: the screen within the width`);
    assert.ok(Math.abs(layout.rowWidth - 80 * layout.cell) < 0.05, `${where}: 80 cells a row`);
    assert.ok(layout.zoomable, `${where}: pinch-zoom left to the user`);
  }
  await page.setViewport({width: 1024, height: 768});
});

// A phone: a touch screen and a soft keyboard, which types into the focused input with
// editing commands rather than key events.
async function openPhone(context) {
  const phone = await context.newPage();
  await phone.setViewport({width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 3});
  await phone.goto(url, {waitUntil: 'domcontentloaded'});
  await untilWaiting(phone);
  return phone;
}

async function softKey(phone, session, key) {
  // A soft keyboard's keydown names no key (code 229); Enter it names.
  if (key === 'Enter') {
    await session.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13});
    await session.send('Input.dispatchKeyEvent', {type: 'char', key: 'Enter', text: '\r', unmodifiedText: '\r'});
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13});
    return;
  }
  await session.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Unidentified', windowsVirtualKeyCode: 229});
  if (key === 'Backspace') {
    const inputType = await phone.evaluate(() => new Promise((done) => {
      const input = document.activeElement;
      input.addEventListener('input', (event) => done(event.inputType), {once: true});
      document.execCommand('delete');
    }));
    assert.equal(inputType, 'deleteContentBackward');
  } else {
    await session.send('Input.insertText', {text: key});
  }
  await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Unidentified', windowsVirtualKeyCode: 229});
}

test('a phone: touching the screen brings up its keyboard, which types example 1', async () => {
  const context = await browser.createBrowserContext();
  try {
    const phone = await openPhone(context);
    await phone.tap('#screen');
    const input = await phone.evaluate(() => {
      const element = document.activeElement;
      return {id: element.id, type: element.type, autocomplete: element.autocomplete,
              autocorrect: element.getAttribute('autocorrect'), autocapitalize: element.autocapitalize,
              spellcheck: element.spellcheck, opacity: getComputedStyle(element).opacity};
    });
    assert.deepEqual(input, {id: 'keyboard', type: 'text', autocomplete: 'off', autocorrect: 'off',
                             autocapitalize: 'none', spellcheck: false, opacity: '0'});
    await expectAccessible('a phone', phone);
    const session = await phone.createCDPSession();
    await phone.evaluate(() => {
      window.compositions = 0;
      document.getElementById('keyboard').addEventListener('compositionstart', () => { window.compositions += 1; });
    });
    // Example 1 with slips put right: the fees typed digit by digit, 1000009, Backspace twice,
    // 0; the principals as a word the keyboard composes, 2 then 21 put back to 2, committed,
    // Backspace and 1; the employees composed and typed.
    const keys = ['Enter', 'Enter', '1', '0', '0', '0', '0', '0', '9', 'Backspace', 'Backspace', '0', 'Enter',
                  {composing: ['2', '21', '2'], committed: '2'}, 'Backspace', '1', 'Enter',
                  {composing: ['0'], committed: '0'}, 'Enter', '0', 'Enter'];
    for (const key of keys) {
      await untilWaiting(phone);
      if (typeof key === 'string') {
        await softKey(phone, session, key);
        continue;
      }
      for (const text of key.composing) {
        await session.send('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
        await untilWaiting(phone);
      }
      await session.send('Input.insertText', {text: key.committed});
      await phone.evaluate(() => new Promise((done) => setTimeout(done, 10)));
    }
    await untilWaiting(phone);
    const question = await phone.evaluate(() => [...document.querySelectorAll('#screen > div')].map((row) => row.textContent));
    assert.deepEqual(question, expected.expected.question, 'the results');
    assert.equal(await phone.evaluate(() => window.compositions), 2, 'two words composed');
    await softKey(phone, session, 'n');
    await untilWaiting(phone);
    await softKey(phone, session, 'Enter');
    await untilEnded(phone);
    const end = await phone.evaluate(() => [...document.querySelectorAll('#screen > div')].map((row) => row.textContent));
    assert.deepEqual(end, expected.expected.afterNo, 'after N');
    assert.equal(await phone.evaluate(() => document.getElementById('screen').dataset.cursorVisible), 'false');

    // The buttons by touch: Run again, then Break at the first wait; the keyboard stays up.
    await phone.tap('#run-again');
    await untilWaiting(phone);
    assert.equal(await phone.evaluate(() => document.activeElement.id), 'keyboard');
    await phone.tap('#break');
    await untilEnded(phone);
    assert.equal(await phone.evaluate(() => document.activeElement.id), 'run-again');
    await session.detach();
  } finally {
    await context.close();
  }
});

// A server of the test's own, to stop.
async function startServer(folder = site) {
  const server = spawn(process.execPath, [new URL('../../web/serve.mjs', import.meta.url).pathname, folder, '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(String(data).trim()));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  return {server, address};
}

test('a first visit: the bytes it takes, and every file kept for offline use', async () => {
  const {server, address} = await startServer();
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    const session = await visit.createCDPSession();
    await session.send('Network.enable');
    let bytes = 0;
    const encodings = new Map();
    session.on('Network.responseReceived', (event) => {
      encodings.set(event.response.url, event.response.headers['content-encoding'] || event.response.headers['Content-Encoding']);
    });
    session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
    await visit.goto(address, {waitUntil: 'load'});
    await untilWaiting(visit);
    const firstScreenMs = await visit.evaluate(() => performance.getEntriesByName('first-screen')[0].startTime);
    const kept = await visit.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((name) => name.startsWith('indemnity ')));
      return {active: registration.active !== null,
              files: (await cache.keys()).map((request) => new URL(request.url).pathname).sort()};
    });
    console.log(`# first visit: ${bytes} bytes transferred; the first screen by ${Math.round(firstScreenMs)} ms`);
    assert.ok(bytes <= 100 * 1024, `at most 100 KB for a first visit (${bytes})`);
    for (const file of ['indemnity.js', 'indemnity.wasm', 'page.js', 'indemnity.css', ''])
      assert.equal(encodings.get(address + file), 'br', `${file || 'the page'} in brotli`);
    assert.ok(kept.active);
    // It can be added to a home screen: Chromium finds nothing missing for that, in the
    // browser's own profile (the visit's is incognito).
    const own = await page.createCDPSession();
    const {installabilityErrors} = await own.send('Page.getInstallabilityErrors');
    await own.detach();
    assert.deepEqual(installabilityErrors, []);
    for (const file of ['/', '/index.html', '/indemnity.js', '/indemnity.wasm', '/page.js', '/indemnity.css',
                        '/DejaVuSansMono.woff2', '/manifest.webmanifest', '/icon.svg', '/icon-192.png'])
      assert.ok(kept.files.includes(file), `${file} kept`);
  } finally {
    await context.close();
    server.kill();
  }
});

test('after one visit the page opens and runs example 1 with the network gone', async () => {
  const {server, address} = await startServer();
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    await visit.goto(address, {waitUntil: 'load'});
    await untilWaiting(visit);
    await visit.evaluate(() => navigator.serviceWorker.ready);
    server.kill();
    await new Promise((resolve) => server.once('exit', resolve));
    await visit.setOfflineMode(true);
    assert.equal(await fetch(address).then(() => 'answered', () => 'gone'), 'gone', 'the server is stopped');
    await visit.reload({waitUntil: 'load'});
    for (const key of [...'\r\r100000\r1\r0\r0\rn\r']) {
      await untilWaiting(visit);
      await visit.keyboard.press(key === '\r' ? 'Enter' : key);
    }
    await untilEnded(visit);
    const end = await visit.evaluate(() => [...document.querySelectorAll('#screen > div')].map((row) => row.textContent));
    assert.deepEqual(end, expected.expected.afterNo, 'example 1 offline');
    assert.ok(await visit.evaluate(() => document.fonts.check('16px "DejaVu Sans Mono"')));
  } finally {
    await context.close();
    server.kill();
  }
});

// One request to the page's server, as it answers: status, headers and the body's length.
function fetchRaw(address, method, headers) {
  return new Promise((resolve, reject) => {
    httpRequest(address, {method, headers}, (response) => {
      let length = 0;
      response.on('data', (chunk) => { length += chunk.length; });
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers, length}));
    }).on('error', reject).end();
  });
}

test('the server sends the compressed copy the browser takes, with its caching headers', async () => {
  const {server, address} = await startServer();
  try {
    const wasm = readFileSync(join(site, 'indemnity.wasm')).length;
    const cases = [
      {accept: 'gzip, deflate, br', file: 'indemnity.wasm', encoding: 'br', length: readFileSync(join(site, 'indemnity.wasm.br')).length},
      {accept: 'gzip', file: 'indemnity.wasm', encoding: 'gzip', length: readFileSync(join(site, 'indemnity.wasm.gz')).length},
      {accept: 'br;q=0, gzip;q=0.5', file: 'indemnity.wasm', encoding: 'gzip'},
      {accept: '', file: 'indemnity.wasm', encoding: undefined, length: wasm},
      {accept: 'identity', file: 'indemnity.wasm', encoding: undefined, length: wasm},
      {accept: 'br', file: '', encoding: 'br', type: 'text/html; charset=utf-8'},
      {accept: 'br', file: 'DejaVuSansMono.woff2', encoding: undefined, vary: undefined, type: 'font/woff2'},
      {accept: 'br', file: 'manifest.webmanifest', encoding: 'br', type: 'application/manifest+json'},
    ];
    for (const wanted of cases) {
      const where = `${wanted.file || 'the page'} for "${wanted.accept}"`;
      const answer = await fetchRaw(address + wanted.file, 'GET', {'Accept-Encoding': wanted.accept});
      assert.equal(answer.status, 200, where);
      assert.equal(answer.headers['content-encoding'], wanted.encoding, where);
      assert.equal(answer.headers['vary'], 'vary' in wanted ? wanted.vary : 'Accept-Encoding', where);
      assert.equal(answer.headers['cache-control'], 'no-cache', where);
      assert.match(answer.headers['etag'], /^"[\w-]+"$/, where);
      if (wanted.length !== undefined) assert.equal(answer.length, wanted.length, where);
      if (wanted.type) assert.equal(answer.headers['content-type'], wanted.type, where);
    }
    // Revalidation: the same copy's tag answers 304 with nothing; another copy's does not.
    const br = await fetchRaw(address + 'page.js', 'GET', {'Accept-Encoding': 'br'});
    const again = await fetchRaw(address + 'page.js', 'GET', {'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag});
    assert.deepEqual([again.status, again.length, again.headers.etag], [304, 0, br.headers.etag]);
    const plain = await fetchRaw(address + 'page.js', 'GET', {'If-None-Match': br.headers.etag});
    assert.equal(plain.status, 200, 'another encoding, another tag');
    // The copies themselves, and files of no known type, are not served.
    for (const file of ['indemnity.wasm.br', 'page.js.gz', '../CMakeLists.txt'])
      assert.equal((await fetchRaw(address + file, 'GET', {})).status, 404, file);
  } finally {
    server.kill();
  }
});

test('a new build replaces the kept files: a new cache, the old one gone', async () => {
  const copy = mkdtempSync(join(tmpdir(), 'indemnity-site-'));
  cpSync(site, copy, {recursive: true});
  const {server, address} = await startServer(copy);
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    await visit.goto(address, {waitUntil: 'load'});
    await visit.evaluate(() => navigator.serviceWorker.ready);
    const cacheNames = () => visit.evaluate(() => caches.keys());
    const [first] = await cacheNames();
    assert.match(first, /^indemnity http:\/\/127\.0\.0\.1:\d+\/ [0-9a-f]{16}$/);

    // The same files again make the same name; a changed page, another.
    const worker = readFileSync(join(copy, 'service-worker.js'), 'utf8');
    const kept = JSON.parse(worker.match(/const kFiles = (\[.*\]);/)[1]).map((file) => file.path)
      .filter((file) => file !== './' && !file.startsWith('icon') && file !== 'page_constants.js');
    const finish = () => execFileSync(process.execPath, [new URL('../../web/site.mjs', import.meta.url).pathname, copy, ...kept]);
    finish();
    assert.equal(readFileSync(join(copy, 'service-worker.js'), 'utf8'), worker, 'the same build, the same worker');
    writeFileSync(join(copy, 'index.html'), readFileSync(join(copy, 'index.html'), 'utf8') + '<!-- the next build -->\n');
    finish();

    await visit.reload({waitUntil: 'load'});
    await visit.waitForFunction((old) => caches.keys().then((names) => names.length === 1 && names[0] !== old),
                                {timeout: kStepMs}, first);
    await visit.reload({waitUntil: 'load'});
    assert.match(await visit.content(), /the next build/);
    await untilWaiting(visit);
  } finally {
    await context.close();
    server.kill();
    rmSync(copy, {recursive: true, force: true});
  }
});

// ---- Announcements, phones, failures in words, the rest of the page around the screen.

test('a screen reader hears each new screen once, then the echo, the results once and the end', async () => {
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    await visit.setViewport({width: 1024, height: 768});
    await visit.evaluateOnNewDocument(() => {
      window.announcements = [];
      window.addEventListener('DOMContentLoaded', () => {
        new MutationObserver((changes) => {
          for (const change of changes)
            for (const node of change.addedNodes) window.announcements.push(node.textContent);
        }).observe(document.getElementById('announcer'), {childList: true});
      });
    });
    await visit.goto(url, {waitUntil: 'load'});
    for (const key of [...'\r\r100000\r1\r0\r0\r']) {
      await untilWaiting(visit);
      await visit.keyboard.press(key === '\r' ? 'Enter' : key);
    }
    await untilWaiting(visit);
    await visit.keyboard.press('n');
    await untilWaiting(visit);
    await visit.keyboard.press('Enter');
    await untilEnded(visit);
    await visit.waitForFunction(() => document.activeElement.id === 'run-again', {timeout: kStepMs});
    const said = await visit.evaluate(() => window.announcements);
    console.log(`# announcements over example 1: ${said.length}`);
    const lines = said.flatMap((text) => text.split('\n'));
    // Each line of text is said once, however often its row was redrawn or scrolled.
    const screenLines = lines.filter((line) => line.length > 1);
    assert.deepEqual(screenLines.filter((line, i) => screenLines.indexOf(line) !== i), [], 'nothing said twice');
    assert.equal(lines.filter((line) => /Gross fees/.test(line)).length, 1, 'the prompt once');
    // The fees typed: one announcement for each digit, its echo alone.
    const fees = said.indexOf('1');
    assert.ok(fees > 0, said.join(' | '));
    assert.deepEqual(said.slice(fees, fees + 6), ['1', '0', '0', '0', '0', '0']);
    // The results once, with the question, in the announcement after the last figure's Enter.
    const results = said.filter((text) => text.includes('Basic premium per Principal'));
    assert.equal(results.length, 1);
    assert.match(results[0], /Do you want a print \? \(Y\/N\) \?$/);
    assert.equal(said.at(-2), 'n', 'the answer\'s echo');
    assert.match(said.at(-1), /The calculation has ended/);
    assert.equal(said.filter((text) => /has ended/.test(text)).length, 1);
  } finally {
    await context.close();
  }
});

test('keypad keys: Enter is Enter and the digits digits, with Num Lock on or off', async () => {
  await page.reload({waitUntil: 'domcontentloaded'});
  const session = await page.createCDPSession();
  // The keypad's digits with Num Lock off name the cursor keys; their code names the place.
  const numLockOff = {0: 'Insert', 1: 'End', 2: 'ArrowDown', 3: 'PageDown', 4: 'ArrowLeft', 5: 'Clear',
                      6: 'ArrowRight', 7: 'Home', 8: 'ArrowUp', 9: 'PageUp'};
  const keypad = async (character, numLock) => {
    const code = character === '\r' ? 'NumpadEnter' : `Numpad${character}`;
    const key = character === '\r' ? 'Enter' : numLock ? character : numLockOff[character];
    const text = character === '\r' ? '\r' : numLock ? character : undefined;
    await session.send('Input.dispatchKeyEvent', {type: text ? 'keyDown' : 'rawKeyDown', key, code, location: 3, text});
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key, code, location: 3});
  };
  for (const [i, character] of [...'\r\r100000\r1\r0\r0\r'].entries()) {
    await untilWaiting();
    await keypad(character, i % 2 === 0);
  }
  await untilWaiting();
  expectScreen(await screenState(), {rows: expected.expected.question, cursor: [24, 31, true]}, 'typed on the keypad');
  await page.keyboard.press('n');
  await untilWaiting();
  await keypad('\r', false);
  await untilEnded();
  expectScreen(await screenState(), {rows: expected.expected.afterNo}, 'after N and the keypad\'s Enter');
  await session.detach();
  await page.reload({waitUntil: 'domcontentloaded'});
});

test('a paste types its text as keys, a line end as Enter; an input method\'s text is typed', async () => {
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  await untilWaiting();
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '\r\n\n100000\r\n1\n');
    document.getElementById('screen').dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  });
  await untilWaiting();
  // A desktop input method: its keys come as "Process", its text committed.
  const session = await page.createCDPSession();
  await session.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Process', code: 'Digit0', windowsVirtualKeyCode: 229});
  await session.send('Input.imeSetComposition', {text: '0', selectionStart: 1, selectionEnd: 1});
  await session.send('Input.insertText', {text: '0'});
  await session.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Process', code: 'Digit0', windowsVirtualKeyCode: 229});
  await session.detach();
  await page.waitForFunction(() => document.activeElement.id === 'screen', {timeout: kStepMs});
  await untilWaiting();
  await page.keyboard.press('Enter');
  await untilWaiting();
  await page.keyboard.press('0');
  await page.keyboard.press('Enter');
  await untilWaiting();
  expectScreen(await screenState(), {rows: expected.expected.question, cursor: [24, 31, true]}, 'pasted and composed');
  await page.reload({waitUntil: 'domcontentloaded'});
});

// The sum of the layout shifts from navigation to the first wait, and a while after.
async function layoutShift(viewport) {
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    await visit.setViewport(viewport);
    await visit.evaluateOnNewDocument(() => {
      window.shifted = 0;
      window.shifts = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          window.shifted += entry.value;
          window.shifts.push(entry.sources.map((source) => `${source.node && (source.node.id || source.node.nodeName)} ` +
            `${JSON.stringify(source.previousRect)} -> ${JSON.stringify(source.currentRect)}`).join('; '));
        }
      }).observe({type: 'layout-shift', buffered: true});
    });
    await visit.goto(url, {waitUntil: 'load'});
    await untilWaiting(visit);
    await visit.evaluate(() => new Promise((done) => setTimeout(done, 300)));
    const shifts = await visit.evaluate(() => window.shifts);
    if (shifts.length > 0) console.log(`# shifts at ${viewport.width}: ${shifts.join(' | ')}`);
    return await visit.evaluate(() => window.shifted);
  } finally {
    await context.close();
  }
}

test('no layout shift: the screen has its size and first rows before the program runs', async () => {
  const mobile = await layoutShift({width: 412, height: 823, isMobile: true, hasTouch: true, deviceScaleFactor: 2});
  const desktop = await layoutShift({width: 1350, height: 940});
  console.log(`# layout shift: mobile ${mobile}, desktop ${desktop}`);
  assert.equal(mobile, 0);
  assert.equal(desktop, 0);
});

test('the first screen is in the HTML as a static page of the same rows shows it; both paints timed', async () => {
  // The static page: the built page's HTML, its rows and stylesheet, without its scripts.
  const folder = mkdtempSync(join(tmpdir(), 'indemnity-static-'));
  cpSync(site, folder, {recursive: true});
  const html = readFileSync(join(site, 'index.html'), 'utf8').replace(/<script[^>]*><\/script>\n?/g, '')
    .replace(/<link rel="(modulepreload|manifest)"[^>]*>\n?/g, '')
    .replace(/<link rel="preload" href="indemnity\.wasm"[^>]*>\n?/, '');
  writeFileSync(join(folder, 'static.html'), html);
  rmSync(join(folder, 'static.html.br'), {force: true});
  const {server, address} = await startServer(folder);
  const paint = async (path) => {
    const context = await browser.createBrowserContext();
    try {
      const visit = await context.newPage();
      await visit.goto(address + path, {waitUntil: 'load'});
      await visit.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
                                  {timeout: kStepMs});
      return await visit.evaluate(() => ({
        paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
        rows: [...document.querySelectorAll('#screen > div')].map((row) => row.textContent),
      }));
    } finally {
      await context.close();
    }
  };
  try {
    const times = {page: [], still: []};
    // The paints come in frames and the machine is shared: the median of fifteen of each.
    for (let i = 0; i < 15; ++i) {
      const ours = await paint('');
      const still = await paint('static.html');
      assert.deepEqual(ours.rows, expected.expected.explanation, 'the first screen in the HTML');
      assert.deepEqual(still.rows, ours.rows);
      times.page.push(ours.paint);
      times.still.push(still.paint);
    }
    const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
    const ratio = median(times.page) / median(times.still);
    // A measurement, not a verdict: the paint times follow the machine's load.
    console.log(`# first complete screen ${median(times.page).toFixed(0)} ms, static page ` +
                `${median(times.still).toFixed(0)} ms: ratio ${ratio.toFixed(2)} (aim: at most 1.25)`);
  } finally {
    server.kill();
    rmSync(folder, {recursive: true, force: true});
  }
});

test('high contrast keeps the focus ring and the cursor; reduced motion stops the blinking', async () => {
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  await untilWaiting();
  await page.focus('#screen');
  const look = () => page.evaluate(() => {
    const display = getComputedStyle(document.getElementById('display'));
    const cursor = getComputedStyle(document.getElementById('cursor'));
    return {ring: display.outlineStyle, ringColour: display.outlineColor, ringWidth: display.outlineWidth,
            cursor: cursor.backgroundColor, cursorShown: cursor.visibility,
            behind: getComputedStyle(document.getElementById('screen')).backgroundColor,
            blinking: cursor.animationName};
  });
  const session = await page.createCDPSession();
  await session.send('Emulation.setEmulatedMedia', {features: [{name: 'forced-colors', value: 'active'}]});
  const high = await look();
  await session.send('Emulation.setEmulatedMedia', {features: []});
  await session.detach();
  assert.equal(high.ring, 'solid');
  assert.notEqual(high.ringColour, 'rgba(0, 0, 0, 0)');
  assert.notEqual(high.ringColour, high.behind, 'the ring shows against the screen');
  assert.notEqual(high.cursor, high.behind, 'the cursor shows against the screen');
  await page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
  assert.equal((await look()).blinking, 'none');
  await page.emulateMediaFeatures([]);
  assert.equal((await look()).blinking, 'cursor-blink');
});

// The page's state and status line, how it looks with nothing working.
const failure = (on) => on.evaluate(() => ({
  status: document.getElementById('status').textContent,
  state: document.getElementById('screen').dataset.state,
  enabled: [...document.querySelectorAll('button')].filter((b) => !b.disabled && !b.hidden &&
    b.id !== 'zoom' && b.getBoundingClientRect().width > 0).map((b) => b.id || b.textContent),
}));

test('failures in words: no WebAssembly, no JavaScript, a failed load, no service worker, a page opened as a file', async () => {
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    await visit.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await visit.goto(url, {waitUntil: 'load'});
    let shown = await failure(visit);
    assert.match(shown.status, /needs WebAssembly/);
    assert.deepEqual([shown.state, shown.enabled], ['unavailable', []]);
    await visit.close();

    const off = await context.newPage();
    await off.setJavaScriptEnabled(false);
    await off.goto(url, {waitUntil: 'load'});
    const noscript = await off.evaluate(() => {
      const notice = document.querySelector('noscript');
      return {text: notice.textContent, enabled: [...document.querySelectorAll('button')]
        .filter((b) => !b.disabled && !b.hidden && getComputedStyle(b).display !== 'none').length};
    });
    assert.match(noscript.text, /JavaScript, which is switched off/);
    assert.equal(noscript.enabled, 0, 'no button that cannot work');
    await off.close();

    const cut = await context.newPage();
    await cut.setRequestInterception(true);
    cut.on('request', (request) => (/indemnity\.wasm$/.test(request.url()) ? request.abort() : request.continue()));
    await cut.goto(url, {waitUntil: 'load'});
    await cut.waitForFunction(() => document.getElementById('screen').dataset.state === 'unavailable', {timeout: kStepMs});
    shown = await failure(cut);
    assert.match(shown.status, /could not be loaded .*Check the connection and reload the page/);
    assert.deepEqual(shown.enabled, []);
    await cut.close();

    // The service worker refused: the page works, and says it is not kept offline.
    const noWorker = await context.newPage();
    await noWorker.evaluateOnNewDocument(() => {
      navigator.serviceWorker.register = () => Promise.reject(new Error('the worker\'s script could not be fetched'));
    });
    await noWorker.goto(url, {waitUntil: 'load'});
    await noWorker.waitForFunction(() => /could not be kept for use offline/.test(document.getElementById('status').textContent),
                                   {timeout: kStepMs});
    assert.equal(await noWorker.evaluate(() => document.getElementById('screen').dataset.state), 'running');
    await noWorker.close();

    const file = await context.newPage();
    await file.goto('file://' + resolve(site, 'index.html'), {waitUntil: 'load'});
    shown = await failure(file);
    assert.match(shown.status, /must be opened from a web server, not as a file/);
    assert.deepEqual([shown.state, shown.enabled], ['unavailable', []]);
  } finally {
    await context.close();
  }
});

test('a phone reads 13-pixel text in a view that follows the cursor, or the whole screen on request', async () => {
  const context = await browser.createBrowserContext();
  try {
    const phone = await openPhone(context);
    const look = () => phone.evaluate(() => {
      const display = document.getElementById('display').getBoundingClientRect();
      const cursor = document.getElementById('cursor').getBoundingClientRect();
      const row = document.querySelector('#screen > div').getBoundingClientRect();
      const input = document.getElementById('keyboard').getBoundingClientRect();
      return {font: parseFloat(getComputedStyle(document.getElementById('screen')).fontSize),
              display: {left: display.left, right: display.right, top: display.top, bottom: display.bottom},
              cursor: {left: cursor.left, right: cursor.right, bottom: cursor.bottom}, input: {left: input.left, top: input.top},
              rowWidth: row.width, rowHeight: row.height, rows: document.querySelectorAll('#screen > div').length,
              clientWidth: document.documentElement.clientWidth, scrollWidth: document.documentElement.scrollWidth};
    });
    let seen = await look();
    console.log(`# glyphs on a 360-pixel phone: ${seen.font.toFixed(2)} px zoomed`);
    assert.ok(seen.font >= 12, `${seen.font} px`);
    assert.ok(seen.scrollWidth <= seen.clientWidth, 'no horizontal scrolling');
    assert.ok(seen.display.left >= 0 && seen.display.right <= seen.clientWidth);
    assert.equal(seen.rows, 25);
    assert.ok(Math.abs(seen.rowWidth - 80 * seen.font * 0.60205) < 0.5, '80 cells a row');
    // A line typed past the window's right edge: the view follows the cursor.
    await phone.tap('#screen');
    const session = await phone.createCDPSession();
    for (const key of ['Enter', 'Enter']) {
      await untilWaiting(phone);
      await softKey(phone, session, key);
    }
    for (let i = 0; i < 50; ++i) {
      await untilWaiting(phone);
      await softKey(phone, session, '7');
    }
    await untilWaiting(phone);
    seen = await look();
    assert.equal(await phone.evaluate(() => document.getElementById('screen').dataset.cursorCol), '77');
    assert.ok(seen.cursor.left >= seen.display.left && seen.cursor.right <= seen.display.right,
              `the cursor in view (${JSON.stringify(seen)})`);
    assert.ok(Math.abs(seen.input.left - seen.cursor.left) < 1, 'the input at the cursor\'s cell');
    // The touch keys: Escape erases the line; each key at least 44 pixels square.
    const sizes = await phone.evaluate(() => [...document.querySelectorAll('#touch-keys button, #break, #zoom')]
      .map((b) => { const box = b.getBoundingClientRect(); return [b.textContent, box.width, box.height]; }));
    for (const [name, width, height] of sizes) assert.ok(width >= 44 && height >= 44, `${name}: ${width}x${height}`);
    await phone.tap('#touch-keys [data-key="Escape"]');
    await untilWaiting(phone);
    assert.equal(await phone.evaluate(() => document.getElementById('screen').dataset.cursorCol), '27');
    assert.equal(await phone.evaluate(() => document.activeElement.id), 'keyboard', 'the soft keyboard stays up');
    for (const key of ['ArrowRight', 'Tab', 'Backspace', 'ArrowLeft', 'Backspace']) {
      await phone.tap(`#touch-keys [data-key="${key}"]`);
      await untilWaiting(phone);
    }
    // A Tab's blanks went back by one cell with its code, as on the PC.
    assert.equal(await phone.evaluate(() => document.getElementById('screen').dataset.cursorCol), '31');
    // Ctrl from the touch keys, then L: code 12 clears the screen.
    await phone.tap('#ctrl');
    await softKey(phone, session, 'l');
    await untilWaiting(phone);
    assert.ok((await phone.evaluate(() => [...document.querySelectorAll('#screen > div')].every((row) => row.textContent.trim() === ''))),
              'Ctrl+L cleared the screen');
    // The whole screen on request: all 80x25 cells in the width.
    await phone.tap('#zoom');
    seen = await look();
    assert.ok(seen.font < 12);
    assert.ok(seen.rowWidth <= seen.display.right - seen.display.left + 0.01);
    assert.ok(Math.abs(seen.display.bottom - seen.display.top - 25 * seen.rowHeight) < 0.05,
              `all 25 rows (${JSON.stringify(seen)})`);
    assert.match(await phone.evaluate(() => document.getElementById('zoom').textContent), /Zoom in/);
    // Run again, also a touch key's size.
    await phone.tap('#break');
    await untilEnded(phone);
    const again = await phone.evaluate(() => document.getElementById('run-again').getBoundingClientRect().toJSON());
    assert.ok(again.width >= 44 && again.height >= 44);
    await session.detach();
  } finally {
    await context.close();
  }
});

test('a short landscape phone with its keyboard up keeps the line being typed in view', async () => {
  const context = await browser.createBrowserContext();
  try {
    const phone = await context.newPage();
    // 740x360 less a soft keyboard of 200 pixels.
    await phone.setViewport({width: 740, height: 160, isMobile: true, hasTouch: true, deviceScaleFactor: 3});
    await phone.goto(url, {waitUntil: 'domcontentloaded'});
    await untilWaiting(phone);
    await phone.tap('#screen');
    const session = await phone.createCDPSession();
    for (const key of [...'\r\r100000\r1\r0\r0\r'].map((c) => (c === '\r' ? 'Enter' : c))) {
      await untilWaiting(phone);
      await softKey(phone, session, key);
    }
    await untilWaiting(phone);
    await softKey(phone, session, 'y');
    await untilWaiting(phone);
    const inView = await phone.evaluate(() => {
      const cursor = document.getElementById('cursor').getBoundingClientRect();
      const display = document.getElementById('display').getBoundingClientRect();
      const viewport = window.visualViewport;
      return {cursor: cursor.bottom, top: cursor.top, display: [display.top, display.bottom],
              viewport: [viewport.offsetTop, viewport.offsetTop + viewport.height],
              row: document.getElementById('screen').dataset.cursorRow};
    });
    assert.equal(inView.row, '24');
    assert.ok(inView.cursor <= inView.display[1] && inView.top >= inView.display[0], JSON.stringify(inView));
    assert.ok(inView.cursor <= inView.viewport[1] && inView.top >= inView.viewport[0], JSON.stringify(inView));
    await session.detach();
  } finally {
    await context.close();
  }
});

// A plain static server for `folder` (Python's), which sends Last-Modified and no Cache-Control.
async function startStaticServer(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                       {stdio: ['ignore', 'pipe', 'ignore']});
  const address = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('the static server did not start')), kStepMs);
    server.stdout.on('data', (data) => {
      text += data;
      const port = text.match(/port (\d+)/);
      if (port) {
        clearTimeout(timer);
        resolve(`http://127.0.0.1:${port[1]}/`);
      }
    });
    server.once('exit', () => reject(new Error('the static server did not start')));
  });
  return {server, address};
}

test('on a plain static server a new build reaches the user by itself; copies at two paths keep theirs', async () => {
  const root = mkdtempSync(join(tmpdir(), 'indemnity-static-server-'));
  for (const copy of ['a', 'b']) cpSync(site, join(root, copy), {recursive: true});
  const {server, address} = await startStaticServer(root);
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    const open = async (path) => {
      await visit.goto(address + path, {waitUntil: 'load'});
      await visit.evaluate(() => navigator.serviceWorker.ready);
      await visit.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: kStepMs});
    };
    await open('a/');
    await open('b/');
    const names = await visit.evaluate(() => caches.keys());
    assert.deepEqual(names.map((name) => name.split(' ')[1]).sort(), [address + 'a/', address + 'b/'], 'a cache each');

    // The next build of /a/, published a second later at least (the server's times are in
    // seconds): its page, script and program changed.
    await new Promise((done) => setTimeout(done, 1100));
    const a = join(root, 'a');
    const worker = readFileSync(join(a, 'service-worker.js'), 'utf8');
    const files = JSON.parse(worker.match(/const kFiles = (\[.*\]);/)[1]).map((file) => file.path)
      .filter((file) => file !== './' && !file.startsWith('icon') && file !== 'page_constants.js');
    for (const [file, mark] of [['index.html', '<!-- build 2 -->\n'], ['page.js', '// build 2\n'], ['indemnity.js', '// build 2\n']])
      writeFileSync(join(a, file), readFileSync(join(a, file), 'utf8') + mark);
    execFileSync(process.execPath, [new URL('../../web/site.mjs', import.meta.url).pathname, a, ...files]);

    // The first visit after it finds it, installs it and says so; the page it shows is the old.
    await visit.goto(address + 'a/', {waitUntil: 'load'});
    assert.doesNotMatch(await visit.content(), /build 2/);
    await visit.waitForFunction(() => /new version of the calculator has been installed/
      .test(document.getElementById('status').textContent), {timeout: kStepMs}).catch(async (error) => {
      const state = await visit.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return {status: document.getElementById('status').textContent, caches: await caches.keys(),
                installing: registration && registration.installing && registration.installing.state,
                waiting: registration && registration.waiting && registration.waiting.state,
                newBuild: document.documentElement.dataset.newBuild};
      });
      throw new Error(`${error.message}: ${JSON.stringify(state)}`);
    });
    // Its offer to reload asks first while a calculation is in progress.
    await untilWaiting(visit);
    await visit.keyboard.press('Enter');
    await untilWaiting(visit);
    await visit.evaluate(() => {
      window.stillHere = true;
      window.asked = [];
      window.confirm = (question) => { window.asked.push(question); return false; };
    });
    await visit.click('#status button');
    assert.equal(await visit.evaluate(() => window.stillHere), true, 'not reloaded');
    assert.match((await visit.evaluate(() => window.asked))[0], /ends the calculation in progress/);
    // The next visit shows the new build, every file of it and none of the old.
    await visit.goto(address + 'a/', {waitUntil: 'load'});
    await untilWaiting(visit);
    assert.match(await visit.content(), /build 2/);
    const kept = await visit.evaluate(async (scope) => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((name) => name.startsWith('indemnity ' + scope)));
      const entries = [];
      for (const request of await cache.keys())
        entries.push([new URL(request.url).pathname, await (await cache.match(request)).text()]);
      return {names, entries};
    }, address + 'a/');
    assert.equal(kept.names.length, 2, 'one cache for each copy still');
    for (const [path, text] of kept.entries) {
      const file = path.endsWith('/') ? 'index.html' : path.slice('/a/'.length);
      if (/\.(png|woff2|wasm)$/.test(file)) continue;
      assert.equal(text, readFileSync(join(a, file), 'utf8'), `${path} of the new build`);
    }
    assert.ok(kept.entries.some(([path, text]) => path === '/a/page.js' && text.endsWith('// build 2\n')));
    // The other copy still opens and runs with the server gone.
    server.kill();
    await new Promise((resolve) => server.once('exit', resolve));
    await visit.setOfflineMode(true);
    await visit.goto(address + 'b/', {waitUntil: 'load'});
    await untilWaiting(visit);
    assert.deepEqual(await visit.evaluate(() => [...document.querySelectorAll('#screen > div')].map((row) => row.textContent)),
                     expected.expected.explanation, 'the copy at /b/ offline');
  } finally {
    await context.close();
    server.kill();
    rmSync(root, {recursive: true, force: true});
  }
});

test('the server: nothing outside its folder, q=0 and If-None-Match: * honoured, the page\'s policies sent', async () => {
  const outside = mkdtempSync(join(tmpdir(), 'indemnity-outside-'));
  const folder = join(outside, 'site');
  cpSync(site, folder, {recursive: true});
  writeFileSync(join(outside, 'secret.txt'), 'secret\n');
  symlinkSync('../secret.txt', join(folder, 'secret.txt'));
  symlinkSync(join(outside), join(folder, 'up'));
  symlinkSync('page.js', join(folder, 'linked.js'));
  const {server, address} = await startServer(folder);
  try {
    for (const path of ['secret.txt', 'up/secret.txt']) {
      const refused = await fetchRaw(address + path, 'GET', {});
      assert.deepEqual([refused.status, refused.length], [404, 0], path);
      assert.match(refused.headers['content-security-policy'], /frame-ancestors 'none'/, path);
    }
    assert.equal((await fetchRaw(address + 'linked.js', 'GET', {})).status, 200, 'a link inside the folder');
    const cases = [['gzip;q=0, *', 'br'], ['br;q=0, gzip;q=0, *', undefined], ['*;q=0', undefined],
                   ['br;q=0, *', 'gzip'], ['BR;Q=0.5', 'br']];
    for (const [accept, encoding] of cases)
      assert.equal((await fetchRaw(address + 'page.js', 'GET', {'Accept-Encoding': accept})).headers['content-encoding'],
                   encoding, accept);
    const any = await fetchRaw(address + 'page.js', 'GET', {'If-None-Match': '*'});
    assert.deepEqual([any.status, any.length], [304, 0], 'If-None-Match: *');
    const page = await fetchRaw(address, 'GET', {});
    assert.match(page.headers['content-security-policy'], /frame-ancestors 'none'/);
    assert.match(page.headers['content-security-policy'], /script-src 'self' 'wasm-unsafe-eval'/);
    assert.equal(page.headers['referrer-policy'], 'no-referrer');
    assert.equal(page.headers['x-content-type-options'], 'nosniff');
    // The page keeps to it: a whole run without a violation.
    const context = await browser.createBrowserContext();
    try {
      const visit = await context.newPage();
      await visit.evaluateOnNewDocument(() => {
        window.violations = [];
        document.addEventListener('securitypolicyviolation', (event) =>
          window.violations.push(`${event.violatedDirective} ${event.blockedURI}`));
      });
      await visit.goto(address, {waitUntil: 'load'});
      for (const key of [...'\r\r100000\r1\r0\r0\ry\r']) {
        await untilWaiting(visit);
        await visit.keyboard.press(key === '\r' ? 'Enter' : key);
      }
      await untilEnded(visit);
      assert.deepEqual(await visit.evaluate(() => window.violations), []);
    } finally {
      await context.close();
    }
  } finally {
    server.kill();
    rmSync(outside, {recursive: true, force: true});
  }
});

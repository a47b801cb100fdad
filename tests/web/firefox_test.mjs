// SPDX-License-Identifier: MIT
// The screen and the keys in Debian's Firefox, driven through WebDriver BiDi: whole runs typed
// key by key, each screen compared cell by cell with the in-process run of the same keys; the
// keypad with Num Lock on and off, Alt+Q and the Break key. (Firefox gives a page's own paste
// events no text, so pasting is tested in Chromium alone.) Run by tools/test-web with the same environment as
// browser_test.mjs, and INDEMNITY_FIREFOX for the browser.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import puppeteer from 'puppeteer-core';
import {expectScreen, screenState as stateOf} from './screen_checks.mjs';

const url = process.env.INDEMNITY_URL;
const expected = JSON.parse(readFileSync(process.env.INDEMNITY_EXPECTED, 'utf8'));
const runs = expected.runs;
const kStepMs = 10000;

let browser;
let page;

before(async () => {
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.INDEMNITY_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false,
                        'datareporting.policy.dataSubmissionEnabled': false},
  });
  page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
});

after(async () => {
  const process = browser && browser.process();
  if (browser) await browser.close().catch(() => {});
  if (process && process.exitCode === null && process.signalCode === null) process.kill('SIGKILL');
});

const screenState = () => stateOf(page);

const untilWaiting = () => page.waitForFunction(() => {
  const screen = document.getElementById('screen');
  return screen.dataset.waiting === 'true' || screen.dataset.state === 'ended';
}, {timeout: kStepMs});
const untilEnded = () => page.waitForFunction(() => document.getElementById('screen').dataset.state === 'ended',
                                              {timeout: kStepMs});

async function withKey(modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}

// WebDriver's key values: the main Enter, and the keypad's keys with Num Lock off.
const kMainEnter = '\uE006';
const kNumLockOff = {0: '\uE05C', 1: '\uE056', 2: '\uE05B', 3: '\uE055', 4: '\uE058', 6: '\uE05A',
                     7: '\uE057', 8: '\uE059', 9: '\uE054'};

async function press(key) {
  if (key === 'Enter') await page.keyboard.press(kMainEnter);
  else if (key === 'NumpadEnter') await page.keyboard.press('Enter');  // WebDriver's Enter is the keypad's
  else if (key === 'Break') await withKey('Control', 'Backslash');
  else if (key.startsWith('Ctrl+')) await withKey('Control', `Key${key.slice(5).toUpperCase()}`);
  else await page.keyboard.press(key);
}

async function typeRun(name, keyFor = (key) => key) {
  const run = runs[name];
  for (let i = 0; i < run.keys.length; ++i) {
    await untilWaiting();
    expectScreen(await screenState(), run.waits[i], `${name}, wait ${i + 1}`);
    await press(keyFor(run.keys[i]));
  }
  await untilEnded();
  expectScreen(await screenState(), {...run.final, cursor: [run.final.cursor[0], run.final.cursor[1], false]},
               `${name}, at the end`);
}

test('Firefox: example 1 answered N, every screen as in-process', async () => {
  await page.goto(url, {waitUntil: 'load'});
  await typeRun('example-one-no');
  expectScreen(await screenState(), {rows: expected.expected.afterNo}, 'after N');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'run-again');
});

test('Firefox: the editing keys, Ctrl and the function keys as in-process', async () => {
  await page.goto(url, {waitUntil: 'load'});
  await typeRun('editing');
});

test('Firefox: example 1 on the keypad, its Enter at every wait, its digits with Num Lock on and off', async () => {
  await page.goto(url, {waitUntil: 'load'});
  let digits = 0;
  const keypad = (key) => {
    if (key === 'Enter') return 'NumpadEnter';
    if (!/^[0-9]$/.test(key)) return key;
    return ++digits % 2 ? `Numpad${key}` : kNumLockOff[key];
  };
  await typeRun('example-one-no', keypad);
});

test('Firefox: a break at a wait, and Alt+Q out of the screen', async () => {
  await page.goto(url, {waitUntil: 'load'});
  await untilWaiting();
  await withKey('Alt', 'KeyQ');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'break');
  await page.focus('#screen');
  await typeRun('break-at-a-wait');
});

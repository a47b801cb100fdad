// SPDX-License-Identifier: MIT
// The page around the calculator: loads the program, lends it the screen, the keyboard, the
// bell and the print view, and runs it, once and then again on "Run again". Each run is
// announced to a screen reader as it goes; its end moves the focus to "Run again".
import * as keys from './page_keys.js';
import * as screen from './page_screen.js';
import * as speech from './page_speech.js';
import {clearForRun, say, sayOfRun, sentences} from './page_status.js';
import {keepForOffline} from './page_worker.js';

const screenElement = document.getElementById('screen');
const report = document.getElementById('report');
const breakButton = document.getElementById('break');
const runAgainButton = document.getElementById('run-again');
const zoomButton = document.getElementById('zoom');

// The run's state: the loaded program, whether a run is going, and whether its report is to be
// printed at its end.
const run = {module: null, going: false, printWhenEnded: false};
let audio = null;

// ---- The bell: 800 Hz for a quarter of a second, while output goes on.

function bell() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.05;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.25);
  } catch {
    // A page without sound rings no bell.
  }
}

// What the program calls (web/page_devices.cpp).
const page = {
  beginRow: screen.beginRow,
  addRun: screen.addRun,
  endRow: screen.endRow,
  showCursor: screen.showCursor,
  bell,
  reportPage(index, text) {
    while (report.children.length <= index) report.appendChild(document.createElement('span'));
    report.children[index].textContent = text;
  },
  reportFinished(complete) {
    run.printWhenEnded = complete;
  },
  waitKey: keys.waitKey,
  discardKeys: keys.discardKeys,
  takeBreak: keys.takeBreak,
  say: sayOfRun,
};

// At each wait with no key queued: what changed, for a screen reader; and the time of the first
// such wait, for whoever measures the page.
function waiting() {
  if (performance.getEntriesByName('first-screen').length === 0) performance.mark('first-screen');
  speech.announce(screen.rowTexts());
}

async function runOnce() {
  run.printWhenEnded = false;
  report.replaceChildren();
  runAgainButton.hidden = true;
  clearForRun();
  screenElement.dataset.state = 'running';
  screenElement.dataset.waiting = 'false';
  run.going = true;
  speech.forget();
  keys.startRun(waiting);
  keys.keysTarget().focus({preventScroll: true});
  try {
    await run.module.ccall('indemnity_run', null, ['number', 'number'],
                           [screen.cursor.row, screen.cursor.column], {async: true});
  } catch (error) {
    say(sentences.stopped(error.message || String(error)));
  }
  run.going = false;
  keys.endRun();
  // The run's cursor goes with it, as a terminal's shell would show its own.
  screen.showCursor(screen.cursor.row, screen.cursor.column, false);
  speech.announce(screen.rowTexts(), 'The calculation has ended. Run again starts another.');
  screenElement.dataset.state = 'ended';
  runAgainButton.hidden = false;
  runAgainButton.focus();
  if (run.printWhenEnded) window.print();
}

// The buttons act without taking the keyboard away from the screen.
for (const button of [breakButton, runAgainButton, zoomButton]) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}
breakButton.addEventListener('click', () => {
  keys.strikeBreak();
});
runAgainButton.addEventListener('click', () => runOnce());

// The program compiles while the rest of the page is set up; it runs once both are done.
say(sentences.loading);
IndemnityModule({page}).then((loaded) => {
  run.module = loaded;
  runOnce();
}, (error) => {
  screenElement.dataset.state = 'unavailable';
  say(sentences.loadFailed(error.message || String(error)));
});
keepForOffline(() => run.going && keys.typedThisRun());

// SPDX-License-Identifier: MIT
// The page around the calculator: the 80x25 screen in the DOM, the keyboard (a hardware one on
// the screen, a phone's through a hidden text input), the Break key and button, what a screen
// reader announces, the print view of the report and the end of a run.
'use strict';

(function () {
  const kRows = 25;
  const kColumns = 80;
  const kCtrlBit = 1;
  const kShiftBit = 2;
  const kAltBit = 4;
  const kAltGraphBit = 8;
  // Keys that only change others; they deliver nothing of their own.
  const kModifierKeys = new Set([
    'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'CapsLock',
    'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'Dead', 'Process',
    'Compose', 'Unidentified',
  ]);

  const screen = document.getElementById('screen');
  const cursor = document.getElementById('cursor');
  const report = document.getElementById('report');
  const breakButton = document.getElementById('break');
  const runAgainButton = document.getElementById('run-again');
  const status = document.getElementById('status');
  const keyboard = document.getElementById('keyboard');
  const announcer = document.getElementById('announcer');

  // The 25 row elements, each holding its colour runs; they join the page once it is scaled,
  // so that measuring the font does not lay them out.
  const rows = [];
  const rowsToShow = document.createDocumentFragment();
  for (let row = 1; row <= kRows; ++row) {
    const element = document.createElement('div');
    const blank = runElement(7, ' '.repeat(kColumns));
    blank.setAttribute('aria-hidden', 'true');
    element.appendChild(blank);
    rowsToShow.appendChild(element);
    rows.push(element);
  }

  function runElement(attribute, glyphs) {
    const span = document.createElement('span');
    span.className = 'f' + (attribute & 15) + ' b' + ((attribute >> 4) & 7) +
                     (attribute & 128 ? ' blink' : '');
    span.textContent = glyphs;
    return span;
  }

  // A row's trailing blanks are hidden from assistive technology, so that a screen reader
  // reads its text and a blank row not at all; the spans keep every cell for the eye.
  function hideTrailingBlanks(spans) {
    for (let i = spans.length - 1; i >= 0; --i) {
      const span = spans[i];
      const text = span.textContent;
      const kept = text.trimEnd().length;
      if (kept === text.length) return;
      if (kept === 0) {
        span.setAttribute('aria-hidden', 'true');
        continue;
      }
      const blanks = span.cloneNode(false);
      blanks.textContent = text.slice(kept);
      blanks.setAttribute('aria-hidden', 'true');
      span.textContent = text.slice(0, kept);
      span.after(blanks);
      return;
    }
  }

  // ---- The screen: rows and cursor as the program shows them.

  let pendingRow = null;
  let pendingRuns = null;
  const cursorState = {row: 1, column: 1, visible: false};

  function placeCursor() {
    const width = cellWidth;
    const height = cellHeight;
    const thickness = Math.max(2, Math.round(height / 8));
    cursor.style.setProperty('left', (cursorState.column - 1) * width + 'px');
    cursor.style.setProperty('top', cursorState.row * height - thickness + 'px');
    cursor.style.setProperty('height', thickness + 'px');
    // The cursor takes the colour of the character in its cell.
    const cell = cellAttribute(cursorState.row, cursorState.column);
    cursor.className = 'f' + (cell & 15) + (cursorState.visible ? ' shown' : '');
  }

  function cellAttribute(row, column) {
    let left = column;
    for (const span of rows[row - 1].children) {
      const length = span.textContent.length;
      if (left <= length) return Number(span.dataset.attribute || 7);
      left -= length;
    }
    return 7;
  }

  const page = {
    beginRow(row) {
      pendingRow = row;
      pendingRuns = document.createDocumentFragment();
    },
    addRun(attribute, glyphs) {
      const span = runElement(attribute, glyphs);
      span.dataset.attribute = String(attribute);
      pendingRuns.appendChild(span);
    },
    endRow() {
      hideTrailingBlanks([...pendingRuns.children]);
      rows[pendingRow - 1].replaceChildren(pendingRuns);
      pendingRow = null;
      pendingRuns = null;
    },
    showCursor(row, column, visible) {
      cursorState.row = row;
      cursorState.column = column;
      cursorState.visible = visible;
      screen.dataset.cursorRow = String(row);
      screen.dataset.cursorCol = String(column);
      screen.dataset.cursorVisible = String(visible);
      placeCursor();
    },
    bell,
    reportPage(index, text) {
      while (report.children.length <= index) report.appendChild(document.createElement('span'));
      report.children[index].textContent = text;
    },
    reportFinished(complete) {
      printWhenEnded = complete;
    },
    waitKey(deliver) {
      if (breakPending) {
        deliver(null);
      } else if (keys.length > 0) {
        deliver(keys.shift());
      } else {
        waiter = deliver;
        // The time of the first screen that waits, for whoever measures the page.
        if (performance.getEntriesByName('first-screen').length === 0) performance.mark('first-screen');
        announceChanges();
        screen.dataset.waiting = 'true';
      }
    },
    discardKeys() {
      keys.length = 0;
    },
    takeBreak() {
      const was = breakPending;
      breakPending = false;
      return was;
    },
    // What the run says in words (a figure read from part of its line, a run-time error's
    // meaning), each after those before it, until the next run clears the line.
    say(words) {
      status.textContent = status.textContent ? status.textContent + ' ' + words : words;
    },
  };

  // The program compiles while the rest of the page is set up; it runs once both are done.
  let module = null;
  status.textContent = 'Loading\u2026';
  IndemnityModule({page}).then((loaded) => {
    module = loaded;
    status.textContent = '';
    run();
  }, (error) => {
    status.textContent = 'The calculator could not be loaded: ' + error;
  });

  // ---- The screen reader: at each wait for a key, the rows that changed since the last one.

  let announced = [];

  function rowTexts() {
    return rows.map((row) => row.textContent.trimEnd());
  }

  function announceChanges() {
    const texts = rowTexts();
    const changed = texts.filter((text, i) => text !== '' && text !== announced[i]);
    announced = texts;
    announcer.textContent = changed.join('\n');
  }

  // ---- The bell: 800 Hz for a quarter of a second, while output goes on.

  let audio = null;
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
    } catch (e) {
      // A page without sound rings no bell.
    }
  }

  // ---- The keyboard: keys wait in a queue until the program looks for one.

  const keys = [];
  let waiter = null;
  let breakPending = false;
  let running = false;

  function deliverWaiting(typed) {
    const deliver = waiter;
    waiter = null;
    screen.dataset.waiting = 'false';
    deliver(typed);
  }

  function isBreakKey(event) {
    if (!event.ctrlKey || event.shiftKey || event.altKey) return false;
    return event.key === 'Pause' || event.key === 'Cancel' || event.code === 'Pause' ||
           event.code === 'ScrollLock' || event.key === '\\';
  }

  function strikeBreak() {
    if (!running) return;
    breakPending = true;
    if (waiter) deliverWaiting(null);
  }

  function typeKey(typed) {
    if (waiter) {
      deliverWaiting(typed);
    } else {
      keys.push(typed);
    }
  }

  // Tab and Shift+Tab are the calculator's keys; Alt+Q, which it does not use, leaves the
  // screen for the buttons.
  function isLeaveKey(event) {
    return event.altKey && !event.ctrlKey && !event.metaKey && event.code === 'KeyQ';
  }

  function leaveScreen() {
    const next = [breakButton, runAgainButton].find((button) => !button.hidden && !button.disabled);
    if (next) next.focus();
  }

  function onKeyDown(event) {
    if (!running) return;  // after the end the keys are the browser's again
    event.preventDefault();
    event.stopPropagation();
    if (event.isComposing) return;
    if (isLeaveKey(event)) {
      leaveScreen();
      return;
    }
    if (isBreakKey(event)) {
      strikeBreak();
      return;
    }
    if (kModifierKeys.has(event.key) || event.metaKey) return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    typeKey({
      key: event.key,
      modifiers: (event.ctrlKey ? kCtrlBit : 0) | (event.shiftKey ? kShiftBit : 0) |
                 (event.altKey ? kAltBit : 0) | (altGraph ? kAltGraphBit : 0),
    });
  }

  screen.addEventListener('keydown', onKeyDown);
  // Nothing the keys would do by default happens while the program runs.
  for (const target of [screen, keyboard]) {
    for (const type of ['keyup', 'keypress']) {
      target.addEventListener(type, (event) => {
        if (running) event.preventDefault();
      });
    }
  }

  // ---- A phone's keyboard: touching the screen focuses the hidden input, whose edits become
  // keys. It holds one blank, so that Backspace always has something to delete; the text
  // typed since the last look is the difference from what it held then.

  const kKeyboardRest = ' ';
  let keyboardText = kKeyboardRest;
  keyboard.value = kKeyboardRest;

  function restKeyboard() {
    keyboard.value = kKeyboardRest;
    keyboard.setSelectionRange(kKeyboardRest.length, kKeyboardRest.length);
    keyboardText = kKeyboardRest;
  }

  keyboard.addEventListener('keydown', (event) => {
    // A soft keyboard's keys come as edits of the input (key "Unidentified", code 229);
    // a hardware keyboard's, Enter of a soft one included, as on the screen.
    if (event.isComposing || event.key === 'Unidentified' || event.key === 'Process' ||
        event.keyCode === 229) return;
    onKeyDown(event);
  });
  keyboard.addEventListener('input', (event) => {
    const text = keyboard.value;
    if (running) {
      let same = 0;
      while (same < text.length && same < keyboardText.length && text[same] === keyboardText[same]) ++same;
      for (let i = same; i < keyboardText.length; ++i) typeKey({key: 'Backspace', modifiers: 0});
      for (const character of text.slice(same)) typeKey({key: character, modifiers: 0});
    }
    keyboardText = text;
    if (!event.isComposing) restKeyboard();
  });
  // Some browsers send the composition's last input after its end: the rest waits for it.
  keyboard.addEventListener('compositionend', () => setTimeout(restKeyboard));
  keyboard.addEventListener('focus', restKeyboard);

  // The keyboard the page last took keys from gets them back after a button.
  let keysFrom = screen;
  let pointerType = 'mouse';
  screen.addEventListener('pointerdown', (event) => { pointerType = event.pointerType; });
  screen.addEventListener('click', (event) => {
    const touched = (event.pointerType || pointerType) !== 'mouse';
    keysFrom = touched ? keyboard : screen;
    keysFrom.focus({preventScroll: touched});
  });

  // The buttons act without taking the keyboard away from the screen.
  for (const button of [breakButton, runAgainButton]) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  breakButton.addEventListener('click', () => {
    strikeBreak();
    keysFrom.focus();
  });
  runAgainButton.addEventListener('click', () => run());
  screen.addEventListener('mousedown', () => screen.focus());

  // ---- Scaling: the largest whole-pixel cell that lets the screen fit the window; where even
  // the smallest does not fit its width (a phone), the cell that fills the width, in device
  // pixels. Pinch-zoom stays the user's.

  let cellWidth = 9;
  let cellHeight = 17;
  let advance = 0.6;  // the font's advance width, in ems
  let lineSpan = 1.17;  // its height from ascender to descender, in ems
  const kSmallestWholeCell = 6;

  function measureFont() {
    const probe = document.createElement('span');
    probe.style.setProperty('font-family', '"DejaVu Sans Mono", monospace');
    probe.style.setProperty('font-size', '100px');
    probe.style.setProperty('position', 'absolute');
    probe.style.setProperty('visibility', 'hidden');
    probe.style.setProperty('white-space', 'pre');
    probe.style.setProperty('line-height', 'normal');
    probe.textContent = '\u2588'.repeat(kColumns);
    document.body.appendChild(probe);
    const box = probe.getBoundingClientRect();
    document.body.removeChild(probe);
    if (box.width > 0) advance = box.width / kColumns / 100;
    if (box.height > 0) lineSpan = box.height / 100;
  }

  function fit() {
    const frame = document.getElementById('console');
    const padding = parseFloat(getComputedStyle(frame).paddingLeft) || 0;
    const below = frame.getBoundingClientRect().height - document.getElementById('display').getBoundingClientRect().height;
    // The width the page can give without scrolling, less the padding and the focus ring.
    const roomWidth = document.documentElement.clientWidth - 2 * padding - 4;
    const roomHeight = window.innerHeight - below - 4;
    let width = 0;
    for (let w = kSmallestWholeCell; w <= 64; ++w) {
      const h = Math.round((w / advance) * lineSpan);
      if (kColumns * w > roomWidth || (w > kSmallestWholeCell && kRows * h > roomHeight)) break;
      width = w;
    }
    const root = document.documentElement.style;
    if (width > 0) {
      cellWidth = width;
      cellHeight = Math.round((width / advance) * lineSpan);
    } else {
      const pixel = 1 / (window.devicePixelRatio || 1);
      cellWidth = Math.max(pixel, Math.floor(roomWidth / kColumns / pixel) * pixel);
      cellHeight = Math.ceil((cellWidth / advance) * lineSpan / pixel) * pixel;
    }
    root.setProperty('--cell-width', cellWidth + 'px');
    root.setProperty('--cell-height', cellHeight + 'px');
    root.setProperty('--font-size', (cellWidth / advance).toFixed(3) + 'px');
    placeCursor();
  }

  window.addEventListener('resize', fit);

  // ---- Runs: one calculation each; "Run again" starts a fresh one on the screen left behind.

  let printWhenEnded = false;

  async function run() {
    keys.length = 0;
    breakPending = false;
    printWhenEnded = false;
    report.replaceChildren();
    runAgainButton.hidden = true;
    breakButton.disabled = false;
    status.textContent = '';
    screen.dataset.state = 'running';
    screen.dataset.waiting = 'false';
    running = true;
    keysFrom.focus();
    try {
      await module.ccall('indemnity_run', null, ['number', 'number'],
                         [cursorState.row, cursorState.column], {async: true});
    } catch (error) {
      status.textContent = 'The calculator stopped: ' + error;
    }
    running = false;
    // The run's cursor goes with it, as a terminal's shell would show its own.
    cursorState.visible = false;
    screen.dataset.cursorVisible = 'false';
    placeCursor();
    announceChanges();
    waiter = null;
    screen.dataset.waiting = 'false';
    screen.dataset.state = 'ended';
    breakButton.disabled = true;
    runAgainButton.hidden = false;
    if (printWhenEnded) window.print();
  }

  // The font is usually in by now (the page preloads it); if not, the screen fits again when
  // it is.
  measureFont();
  fit();
  screen.appendChild(rowsToShow);
  if (!document.fonts.check('16px "DejaVu Sans Mono"')) {
    document.fonts.load('16px "DejaVu Sans Mono"').then(() => {
      measureFont();
      fit();
    });
  }
  // The service worker keeps the page's files for the next visit, with or without a network.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    });
  }
})();

// The page around the calculator: the 80x25 screen in the DOM, the keyboard, the Break key
// and button, the print view of the report and the end of a run.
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

  // The 25 row elements, each holding its colour runs.
  const rows = [];
  for (let row = 1; row <= kRows; ++row) {
    const element = document.createElement('div');
    element.appendChild(runElement(7, ' '.repeat(kColumns)));
    screen.appendChild(element);
    rows.push(element);
  }

  function runElement(attribute, glyphs) {
    const span = document.createElement('span');
    span.className = 'f' + (attribute & 15) + ' b' + ((attribute >> 4) & 7) +
                     (attribute & 128 ? ' blink' : '');
    span.textContent = glyphs;
    return span;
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
  };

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

  screen.addEventListener('keydown', (event) => {
    if (!running) return;  // after the end the keys are the browser's again
    event.preventDefault();
    event.stopPropagation();
    if (event.isComposing) return;
    if (isBreakKey(event)) {
      strikeBreak();
      return;
    }
    if (kModifierKeys.has(event.key) || event.metaKey) return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const typed = {
      key: event.key,
      modifiers: (event.ctrlKey ? kCtrlBit : 0) | (event.shiftKey ? kShiftBit : 0) |
                 (event.altKey ? kAltBit : 0) | (altGraph ? kAltGraphBit : 0),
    };
    if (waiter) {
      deliverWaiting(typed);
    } else {
      keys.push(typed);
    }
  });
  // Nothing the keys would do by default happens while the program runs.
  for (const type of ['keyup', 'keypress']) {
    screen.addEventListener(type, (event) => {
      if (running) event.preventDefault();
    });
  }

  // The buttons act without taking the keyboard away from the screen.
  for (const button of [breakButton, runAgainButton]) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
  }
  breakButton.addEventListener('click', () => {
    strikeBreak();
    screen.focus();
  });
  runAgainButton.addEventListener('click', () => run());
  screen.addEventListener('mousedown', () => screen.focus());

  // ---- Scaling: the largest whole-pixel cell that lets the screen fit the window.

  let cellWidth = 9;
  let cellHeight = 17;
  let advance = 0.6;  // the font's advance width, in ems
  let lineSpan = 1.17;  // its height from ascender to descender, in ems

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
    const controls = document.getElementById('controls').getBoundingClientRect().height;
    const roomWidth = window.innerWidth - 24;
    const roomHeight = window.innerHeight - controls - 32;
    let width = 6;
    for (let w = 6; w <= 64; ++w) {
      const h = Math.round((w / advance) * lineSpan);
      if (kColumns * w > roomWidth || kRows * h > roomHeight) break;
      width = w;
    }
    cellWidth = width;
    const fontSize = width / advance;
    cellHeight = Math.round(fontSize * lineSpan);
    const root = document.documentElement.style;
    root.setProperty('--cell-width', cellWidth + 'px');
    root.setProperty('--cell-height', cellHeight + 'px');
    root.setProperty('--font-size', fontSize.toFixed(3) + 'px');
    placeCursor();
  }

  window.addEventListener('resize', fit);

  // ---- Runs: one calculation each; "Run again" starts a fresh one on the screen left behind.

  let module = null;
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
    screen.focus();
    try {
      await module.ccall('indemnity_run', 'number', ['number', 'number'],
                         [cursorState.row, cursorState.column], {async: true});
    } catch (error) {
      status.textContent = 'The calculator stopped: ' + error;
    }
    running = false;
    waiter = null;
    screen.dataset.waiting = 'false';
    screen.dataset.state = 'ended';
    breakButton.disabled = true;
    runAgainButton.hidden = false;
    if (printWhenEnded) window.print();
  }

  measureFont();
  fit();
  document.fonts.load('16px "DejaVu Sans Mono"').then(() => {
    measureFont();
    fit();
  });
  status.textContent = 'Loading\u2026';
  IndemnityModule({page}).then((loaded) => {
    module = loaded;
    status.textContent = '';
    run();
  }, (error) => {
    status.textContent = 'The calculator could not be loaded: ' + error;
  });
})();

// SPDX-License-Identifier: MIT
// The keyboard: keys wait in a queue until the program looks for one. They come from a
// hardware keyboard on the screen, from a phone's keyboard through a hidden text input, from
// the touch keys, from a paste, and from an input method's committed text; the Break key and
// button raise a break instead.
import {kAltBit, kAltGraphBit, kCtrlBit, kShiftBit} from './page_constants.js';

const screen = document.getElementById('screen');
const keyboard = document.getElementById('keyboard');
const breakButton = document.getElementById('break');
const runAgainButton = document.getElementById('run-again');
const ctrlButton = document.getElementById('ctrl');
const touchKeys = [...document.querySelectorAll('#touch-keys button')];

// Keys that only change others; they deliver nothing of their own.
const kModifierKeys = new Set([
  'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'CapsLock',
  'NumLock', 'ScrollLock', 'Fn', 'FnLock', 'Symbol', 'SymbolLock', 'Dead', 'Process',
  'Compose', 'Unidentified',
]);
// The keypad's keys by their place: Enter is Enter and the others their characters, whatever
// Num Lock says to the browser.
const kKeypad = new Map([
  ['Numpad0', '0'], ['Numpad1', '1'], ['Numpad2', '2'], ['Numpad3', '3'], ['Numpad4', '4'],
  ['Numpad5', '5'], ['Numpad6', '6'], ['Numpad7', '7'], ['Numpad8', '8'], ['Numpad9', '9'],
  ['NumpadDecimal', '.'], ['NumpadAdd', '+'], ['NumpadSubtract', '-'], ['NumpadMultiply', '*'],
  ['NumpadDivide', '/'], ['NumpadComma', ','], ['NumpadEqual', '='], ['NumpadEnter', 'Enter'],
]);
// The keyboard's state: the queue, the program's waiting look, a break struck, and whether a
// run takes keys at all.
const queue = [];
const state = {waiter: null, breakPending: false, running: false, ctrlHeld: false, typed: 0};
// The keyboard the page last took keys from gets them back after a button.
let keysFrom = screen;
let onWait = () => {};

export function keysTarget() {
  return keysFrom;
}

// ---- The program's side.

export function waitKey(deliver) {
  if (state.breakPending) {
    deliver(null);
  } else if (queue.length > 0) {
    deliver(queue.shift());
  } else {
    state.waiter = deliver;
    screen.dataset.waiting = 'true';
    onWait();
  }
}

export function discardKeys() {
  queue.length = 0;
}

export function takeBreak() {
  const was = state.breakPending;
  state.breakPending = false;
  return was;
}

// `waiting` is called each time the program waits with no key queued.
export function startRun(waiting) {
  queue.length = 0;
  state.breakPending = false;
  state.running = true;
  state.typed = 0;
  onWait = waiting;
  for (const button of [breakButton, ...touchKeys]) button.disabled = false;
}

export function endRun() {
  state.running = false;
  state.waiter = null;
  screen.dataset.waiting = 'false';
  for (const button of [breakButton, ...touchKeys]) button.disabled = true;
  setCtrl(false);
}

function deliverWaiting(typed) {
  const deliver = state.waiter;
  state.waiter = null;
  screen.dataset.waiting = 'false';
  deliver(typed);
}

// Whether anything was typed in the run going on.
export function typedThisRun() {
  return state.running && state.typed > 0;
}

function typeKey(typed) {
  ++state.typed;
  if (state.waiter) deliverWaiting(typed);
  else queue.push(typed);
}

export function strikeBreak() {
  if (!state.running) return;
  state.breakPending = true;
  if (state.waiter) deliverWaiting(null);
}

// ---- A hardware keyboard.

function isBreakKey(event) {
  if (!event.ctrlKey || event.shiftKey || event.altKey) return false;
  return event.key === 'Pause' || event.key === 'Cancel' || event.code === 'Pause' ||
         event.code === 'ScrollLock' || event.key === '\\';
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

// The key value of a keydown: the keypad's by its place where Num Lock makes it another key.
export function keyOf(event) {
  const keypad = kKeypad.get(event.code);
  if (keypad && [...event.key].length !== 1) return keypad;
  return event.key;
}

function modifiersOf(event) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  return (event.ctrlKey || state.ctrlHeld ? kCtrlBit : 0) | (event.shiftKey ? kShiftBit : 0) |
         (event.altKey ? kAltBit : 0) | (altGraph ? kAltGraphBit : 0);
}

function onKeyDown(event) {
  if (!state.running) return;  // after the end the keys are the browser's again
  if (event.isComposing || event.key === 'Process' || event.keyCode === 229) {
    // An input method at work: its text is committed to the hidden input, and typed from there.
    if (event.currentTarget === screen) composeInInput();
    return;
  }
  event.preventDefault();
  event.stopPropagation();
  if (isLeaveKey(event)) {
    leaveScreen();
    return;
  }
  if (isBreakKey(event)) {
    strikeBreak();
    return;
  }
  const key = keyOf(event);
  if (kModifierKeys.has(key) || event.metaKey) return;
  typeKey({key, modifiers: modifiersOf(event)});
  setCtrl(false);
}

screen.addEventListener('keydown', onKeyDown);
// Nothing the keys would do by default happens while the program runs.
for (const target of [screen, keyboard]) {
  for (const type of ['keyup', 'keypress']) {
    target.addEventListener(type, (event) => {
      if (state.running) event.preventDefault();
    });
  }
}

// ---- Pasted text is typed, a line end as Enter and a tab as Tab.

function typeText(text) {
  for (const character of text.replace(/\r\n?/g, '\n')) {
    const key = character === '\n' ? 'Enter' : character === '\t' ? 'Tab' : character;
    typeKey({key, modifiers: 0});
  }
}

screen.addEventListener('paste', (event) => {
  if (!state.running) return;
  event.preventDefault();
  typeText(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
});

// ---- A phone's keyboard, and an input method's: the hidden input, whose edits become keys.
// It holds one blank, so that Backspace always has something to delete; the text typed since
// the last look is the difference from what it held then.

const kKeyboardRest = ' ';
let keyboardText = kKeyboardRest;
let composingFromScreen = false;  // the input took over from the screen for an input method
keyboard.value = kKeyboardRest;

function restKeyboard() {
  keyboard.value = kKeyboardRest;
  keyboard.setSelectionRange(kKeyboardRest.length, kKeyboardRest.length);
  keyboardText = kKeyboardRest;
}

function composeInInput() {
  composingFromScreen = true;
  keyboard.focus({preventScroll: true});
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
  if (state.running) {
    let same = 0;
    while (same < text.length && same < keyboardText.length && text[same] === keyboardText[same]) ++same;
    for (let i = same; i < keyboardText.length; ++i) typeKey({key: 'Backspace', modifiers: 0});
    for (const character of text.slice(same)) typeKey({key: character, modifiers: 0});
  }
  keyboardText = text;
  if (!event.isComposing) typed();
});

// An edit done: the input rests again, and gives the keys back to the screen when it took them
// over for an input method.
function typed() {
  restKeyboard();
  if (composingFromScreen) {
    composingFromScreen = false;
    screen.focus({preventScroll: true});
  }
}
// Some browsers send the composition's last input after its end: the rest waits for it.
keyboard.addEventListener('compositionend', () => setTimeout(typed));
keyboard.addEventListener('focus', restKeyboard);

let pointerType = 'mouse';
screen.addEventListener('pointerdown', (event) => {
  pointerType = event.pointerType;
  if (pointerType === 'touch' || pointerType === 'pen') document.documentElement.classList.add('touched');
});
screen.addEventListener('click', (event) => {
  const touched = (event.pointerType || pointerType) !== 'mouse';
  keysFrom = touched ? keyboard : screen;
  keysFrom.focus({preventScroll: touched});
});
screen.addEventListener('mousedown', () => screen.focus());

// ---- The touch keys: the keys of the PC keyboard that a soft keyboard lacks. They act without
// taking the focus, so the soft keyboard stays up. Ctrl holds for the next key.

function setCtrl(held) {
  state.ctrlHeld = held;
  ctrlButton.setAttribute('aria-pressed', String(held));
}

for (const button of touchKeys) {
  button.addEventListener('pointerdown', (event) => event.preventDefault());
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', () => {
    if (button === ctrlButton) {
      setCtrl(!state.ctrlHeld);
    } else {
      typeKey({key: button.dataset.key, modifiers: state.ctrlHeld ? kCtrlBit : 0});
      setCtrl(false);
    }
  });
}

// The soft keyboard's characters with Ctrl held from the touch keys: the input's edits.
keyboard.addEventListener('beforeinput', (event) => {
  if (!state.ctrlHeld || !state.running || !event.data || event.isComposing) return;
  event.preventDefault();
  for (const character of event.data) typeKey({key: character, modifiers: kCtrlBit});
  setCtrl(false);
});

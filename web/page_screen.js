// SPDX-License-Identifier: MIT
// The screen as the program shows it: its 25 rows of colour runs, the cursor, and, where the
// text is shown larger than the screen's window (the zoomed view of a phone), the part of it
// around the cursor. The cells' size is the stylesheet's; this only moves what is in view.
import {kColumns, kRows} from './page_constants.js';
import {attributeClass, rowPieces} from './page_rows.js';

const root = document.documentElement;
const screen = document.getElementById('screen');
const cursorElement = document.getElementById('cursor');
const display = document.getElementById('display');
const zoomButton = document.getElementById('zoom');

// The row elements: those of the first screen in the HTML, or blank ones.
const rows = [...screen.children];
while (rows.length < kRows) {
  const element = document.createElement('div');
  element.append(...pieceElements([[7, ' '.repeat(kColumns)]]));
  screen.append(element);
  rows.push(element);
}

export const cursor = {row: Number(screen.dataset.cursorRow), column: Number(screen.dataset.cursorCol),
                       visible: false};
let pending = null;  // the row being built: its number and runs
const view = {row: 0, column: 0};  // the first row and column in view, from 0

function pieceElements(runs) {
  return rowPieces(runs).map((piece) => {
    const span = document.createElement('span');
    span.className = attributeClass(piece.attribute);
    span.dataset.attribute = String(piece.attribute);
    if (piece.hidden) span.setAttribute('aria-hidden', 'true');
    span.textContent = piece.text;
    return span;
  });
}

export function beginRow(row) {
  pending = {row, runs: []};
}

export function addRun(attribute, glyphs) {
  pending.runs.push([attribute, glyphs]);
}

export function endRow() {
  rows[pending.row - 1].replaceChildren(...pieceElements(pending.runs));
  pending = null;
}

export function rowTexts() {
  return rows.map((row) => row.textContent);
}

function cellAttribute(row, column) {
  let left = column;
  for (const span of rows[row - 1].children) {
    const length = span.textContent.length;
    if (left <= length) return Number(span.dataset.attribute);
    left -= length;
  }
  return 7;
}

export function showCursor(row, column, visible) {
  cursor.row = row;
  cursor.column = column;
  cursor.visible = visible;
  screen.dataset.cursorRow = String(row);
  screen.dataset.cursorCol = String(column);
  screen.dataset.cursorVisible = String(visible);
  root.style.setProperty('--cursor-row', String(row));
  root.style.setProperty('--cursor-column', String(column));
  // The cursor takes the colour of the character in its cell.
  cursorElement.className = 'f' + (cellAttribute(row, column) & 15) + (visible ? ' shown' : '');
  follow();
}

// ---- The zoomed view: the window holds whole cells; the cursor stays inside it, a few cells
// from its edges, the view moving by half a window when it would not.

function cells() {
  const box = display.getBoundingClientRect();
  const row = rows[0].getBoundingClientRect();
  const width = row.width / kColumns;
  const height = row.height;
  return {width, height, columns: Math.round(box.width / width), rows: Math.round(box.height / height)};
}

function placeInView(first, at, shown, total) {
  if (shown >= total) return 0;
  const margin = Math.min(4, Math.floor(shown / 4));
  if (at < first + margin || at >= first + shown - margin) first = at - Math.floor(shown / 2);
  return Math.max(0, Math.min(total - shown, first));
}

export function follow() {
  const {columns, rows: shownRows} = cells();
  view.column = placeInView(view.column, cursor.column - 1, columns, kColumns);
  view.row = placeInView(view.row, cursor.row - 1, shownRows, kRows);
  root.style.setProperty('--view-column', String(view.column));
  root.style.setProperty('--view-row', String(view.row));
  keepCursorInViewport();
}

// With a phone's keyboard up the visual viewport is what is left above it: the cursor's row
// is scrolled into it.
function keepCursorInViewport() {
  const viewport = window.visualViewport;
  if (!viewport || !display.contains(document.activeElement)) return;
  const box = cursorElement.getBoundingClientRect();
  const top = box.bottom - cells().height;
  const visibleTop = viewport.offsetTop;
  const visibleBottom = viewport.offsetTop + viewport.height;
  if (top < visibleTop) window.scrollBy(0, top - visibleTop);
  else if (box.bottom > visibleBottom) window.scrollBy(0, box.bottom - visibleBottom);
}

function showZoomChoice() {
  const whole = root.classList.contains('whole-screen');
  zoomButton.textContent = whole ? 'Zoom in' : 'Whole screen';
  zoomButton.title = whole ? 'Larger text that follows the cursor' : 'The whole screen in small text';
}

zoomButton.addEventListener('click', () => {
  root.classList.toggle('whole-screen');
  showZoomChoice();
  follow();
});
showZoomChoice();
zoomButton.disabled = false;
window.addEventListener('resize', follow);
if (window.visualViewport) window.visualViewport.addEventListener('resize', keepCursorInViewport);

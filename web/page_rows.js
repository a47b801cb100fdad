// SPDX-License-Identifier: MIT
// A screen row as the page holds it: one span for each colour run, with the row's trailing
// blanks in spans of their own hidden from assistive technology, so that a screen reader reads
// a row's text and a blank row not at all; the spans keep every cell for the eye. Shared by
// the page and by the build, which writes the first screen into the HTML.

// The spans of a row of colour runs ([attribute, glyphs] pairs): their class, attribute, text
// and whether they are hidden.
export function rowPieces(runs) {
  const pieces = runs.map(([attribute, text]) => ({attribute, text, hidden: false}));
  for (let i = pieces.length - 1; i >= 0; --i) {
    const piece = pieces[i];
    const kept = piece.text.trimEnd().length;
    if (kept === piece.text.length) break;
    if (kept === 0) {
      piece.hidden = true;
      continue;
    }
    pieces.splice(i + 1, 0, {attribute: piece.attribute, text: piece.text.slice(kept), hidden: true});
    piece.text = piece.text.slice(0, kept);
    break;
  }
  return pieces;
}

// The PC text colours as classes: low nibble foreground, bits 4 to 6 background, bit 7 blinking.
export function attributeClass(attribute) {
  return 'f' + (attribute & 15) + ' b' + ((attribute >> 4) & 7) + (attribute & 128 ? ' blink' : '');
}

const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// A row as HTML, as the page's script would build it.
export function rowHtml(runs) {
  const spans = rowPieces(runs).map((piece) =>
    `<span class="${attributeClass(piece.attribute)}" data-attribute="${piece.attribute}"` +
    `${piece.hidden ? ' aria-hidden="true"' : ''}>${escapeHtml(piece.text)}</span>`);
  return `<div>${spans.join('')}</div>`;
}

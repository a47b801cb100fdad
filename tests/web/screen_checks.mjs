// SPDX-License-Identifier: MIT
// The screen as the page shows it, and its comparison with an in-process run's, for the tests in
// every browser.
import assert from 'node:assert/strict';

// The screen on `page`: each row's text, each cell's attribute, the cursor.
export function screenState(page) {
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

export function expectScreen(actual, wanted, where) {
  assert.equal(actual.children, 25, where + ': 25 rows');
  for (let row = 0; row < 25; ++row) {
    assert.equal([...actual.rows[row]].length, 80, `${where}: row ${row + 1} has 80 cells`);
    assert.equal(actual.rows[row], wanted.rows[row], `${where}: row ${row + 1}`);
    if (wanted.attributes)
      assert.equal(actual.attributes[row], wanted.attributes[row], `${where}: colours of row ${row + 1}`);
  }
  if (wanted.cursor) assert.deepEqual(actual.cursor, wanted.cursor, where + ': cursor');
}


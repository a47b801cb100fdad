// SPDX-License-Identifier: MIT
// What a screen reader announces, at each wait for a key and at the end of a run: what a
// sighted user would notice since the last look. A row that only grew or shrank at its end
// gives what was typed or erased; otherwise the lines not on the screen before, in screen
// order, so that a screen that scrolled or was redrawn repeats nothing already said; a line
// said once in a run is not said again.
const announcer = document.getElementById('announcer');
const kKeptAnnouncements = 3;

let said = null;  // the rows' texts at the last announcement, without trailing blanks
const saidInRun = new Set();  // every line announced in this run

// A new run: what was said before is said again where it shows.
export function forget() {
  said = null;
  saidInRun.clear();
}

function speak(text) {
  if (text === '') return;
  const line = document.createElement('div');
  line.textContent = text;
  announcer.append(line);
  while (announcer.children.length > kKeptAnnouncements) announcer.firstChild.remove();
}

// What changed from `before` to `now` (arrays of row texts), as one announcement.
export function changes(before, now) {
  if (before) {
    const changed = now.map((_, i) => i).filter((i) => now[i] !== before[i]);
    if (changed.length === 0) return '';
    if (changed.length === 1) {
      const old = before[changed[0]];
      const text = now[changed[0]];
      if (text.startsWith(old) && old !== '') return text.slice(old.length).trim() || '';
      if (old.startsWith(text)) return 'erased ' + old.slice(text.length);
    }
  }
  const seen = new Map();
  for (const text of before || []) seen.set(text, (seen.get(text) || 0) + 1);
  const fresh = [];
  for (const text of now) {
    if (text === '') continue;
    const count = seen.get(text) || 0;
    if (count > 0) seen.set(text, count - 1);
    else if (!saidInRun.has(text)) fresh.push(text);
  }
  for (const text of fresh) saidInRun.add(text);
  return fresh.join('\n');
}

// Announces what changed since the last time on `texts` (the rows as shown).
export function announce(texts, ending = '') {
  const now = texts.map((text) => text.trimEnd());
  speak([changes(said, now), ending].filter((part) => part !== '').join('\n'));
  said = now;
}

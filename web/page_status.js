// SPDX-License-Identifier: MIT
// The status line beside the buttons: every sentence the page says about itself, in one place.
const status = document.getElementById('status');

export const sentences = {
  loading: 'Loading\u2026',
  loadFailed: (why) => `The calculator could not be loaded (${why}). ` +
                       'Check the connection and reload the page.',
  stopped: (why) => `The calculator stopped (${why}). Reload the page to start it again.`,
  updateInstalled: 'A new version of the calculator has been installed.',
  updateAfterRun: 'Reloading ends the calculation in progress. Reload now?',
  offlineUnavailable: (why) => `The page could not be kept for use offline (${why}); ` +
                               'it still works while the network is there.',
};

let lasting = false;  // what it says now stays until something else is said

// Says `text`, with a button when `action` is given ({label, act}). A `lasting` sentence (about
// the page, not the run) stays when a run starts.
export function say(text, {action = null, lasts = false} = {}) {
  lasting = lasts;
  status.replaceChildren(text);
  if (action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    button.addEventListener('click', action.act);
    status.append(button);
  }
}

// What a run says in words (a figure read from part of its line, a run-time error's meaning),
// each after what is said already, as standard error says it after a run in a terminal.
export function sayOfRun(text) {
  const words = document.createElement('span');
  words.className = 'of-run';
  words.textContent = status.textContent ? ' ' + text : text;
  status.append(words);
}

// A run starts: what was said about the last one, or the loading, goes.
export function clearForRun() {
  if (!lasting) say('');
  for (const words of status.querySelectorAll('.of-run')) words.remove();
}

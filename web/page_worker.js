// SPDX-License-Identifier: MIT
// The service worker keeps the page's files for the next visit, with or without a network.
// When it has installed a new build, the page says so and offers to reload; a reload that
// would end a calculation in progress asks first.
import {say, sentences} from './page_status.js';

export function keepForOffline(runInProgress) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // The first visit's worker takes the page over too: not a new build.
  let controlled = navigator.serviceWorker.controller !== null;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (!controlled) {
      controlled = true;
      return;
    }
    say(sentences.updateInstalled, {
      label: 'Reload',
      act: () => {
        if (!runInProgress() || window.confirm(sentences.updateAfterRun)) window.location.reload();
      },
    });
  });
  navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'}).catch((error) => {
    say(sentences.offlineUnavailable(error.message || String(error)));
  });
}

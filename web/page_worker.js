// SPDX-License-Identifier: MIT
// The service worker keeps the page's files for the next visit, with or without a network.
// When it has installed a new build (start.js hears it say so), the page says so and offers to
// reload; a reload that would end a calculation in progress asks first.
import {say, sentences} from './page_status.js';

export function keepForOffline(runInProgress) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const offerReload = () => say(sentences.updateInstalled, {
    lasts: true,
    action: {
      label: 'Reload',
      act: () => {
        if (!runInProgress() || window.confirm(sentences.updateAfterRun)) window.location.reload();
      },
    },
  });
  if (document.documentElement.dataset.newBuild) offerReload();
  document.addEventListener('indemnity-new-build', offerReload);
  navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'}).catch((error) => {
    say(sentences.offlineUnavailable(error.message || String(error)), {lasts: true});
  });
}

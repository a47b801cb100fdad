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
  // Also a new worker that this page sees install and take over, where the worker's message
  // came before the page could hear it.
  const updated = navigator.serviceWorker.controller !== null;
  const watch = (worker) => {
    if (!worker || !updated) return;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'activated') offerReload();
    });
  };
  navigator.serviceWorker.register('service-worker.js', {updateViaCache: 'none'}).then((registration) => {
    watch(registration.installing || registration.waiting);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }, (error) => {
    say(sentences.offlineUnavailable(error.message || String(error)), {lasts: true});
  });
}

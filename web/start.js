// SPDX-License-Identifier: MIT
// Starts the page's script, once it is known that it can run: a page opened as a file, or in a
// browser without WebAssembly, says why the calculator cannot run there and leaves its
// buttons off. A plain script, since the page's modules do not load from a file.
'use strict';

(function () {
  const status = document.getElementById('status');
  // The service worker says when a new build has replaced the one that served this page; the
  // message may come before the page's modules are there to hear it, so it is kept here.
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.addEventListener('message', (event) => {
      if (!event.data || !event.data.replaced) return;
      document.documentElement.dataset.newBuild = event.data.build;
      document.dispatchEvent(new Event('indemnity-new-build'));
    });
  }
  function unavailable(text) {
    status.textContent = text;
    document.getElementById('screen').dataset.state = 'unavailable';
  }
  if (window.location.protocol === 'file:') {
    unavailable('The calculator must be opened from a web server, not as a file: serve its ' +
                'folder (for example with "python3 -m http.server" in it) and open the address ' +
                'the server gives.');
  } else if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    unavailable('This browser cannot run the calculator: it needs WebAssembly, which is missing ' +
                'or switched off. Switch it on, or use another browser.');
  } else if (typeof IndemnityModule !== 'function') {
    unavailable('The calculator could not be loaded (its program did not arrive). Check the ' +
                'connection and reload the page.');
  } else {
    status.textContent = 'Loading\u2026';
    const begin = () => import('./page.js').catch((error) => {
      unavailable('The calculator could not be loaded (' + error.message + '). Check the ' +
                  'connection and reload the page.');
    });
    // The program starts once the first screen, which the HTML holds, has been painted in its
    // font, so that its work does not hold that paint back.
    document.fonts.ready.then(() => requestAnimationFrame(() => setTimeout(begin)));
  }
})();

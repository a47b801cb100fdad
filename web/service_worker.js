// SPDX-License-Identifier: MIT
// Keeps the page's files so that it opens and runs without the network. The cache is named for
// the worker's scope and the build (both filled in when the site is built), so that copies of
// the page at other addresses keep theirs. A new build's files are fetched past the browser's
// HTTP cache and each checked against the build's list of contents before the new cache is
// complete and the worker takes over; the old cache of this scope then goes. The kept files
// come first, so a new build found on one visit shows from the next.
'use strict';

const kBuild = '@VERSION@';
// Each file's address, relative to the worker, and the SHA-256 of its contents.
const kFiles = @FILES@;
const kCachePrefix = 'indemnity ' + self.registration.scope + ' ';
const kCache = kCachePrefix + kBuild;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

// A file of this build, fresh from the server, or an error saying what is wrong with it.
async function fetchChecked(file) {
  const response = await fetch(new Request(file.path, {cache: 'reload'}));
  if (!response.ok) throw new Error(`${file.path}: ${response.status}`);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== file.sha256)
    throw new Error(`${file.path} is not of build ${kBuild}`);
  const headers = {'Content-Type': response.headers.get('Content-Type') || ''};
  return new Response(body, {status: 200, headers});
}

async function install() {
  const fetched = await Promise.all(kFiles.map(fetchChecked));
  const cache = await caches.open(kCache);
  await Promise.all(kFiles.map((file, i) => cache.put(file.path, fetched[i])));
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting(), async (error) => {
    await caches.delete(kCache);
    throw error;
  }));
});

// Taking over: the old cache of this scope goes, and the pages open are told that this build
// has replaced another.
async function activate() {
  const old = (await caches.keys()).filter((name) => name.startsWith(kCachePrefix) && name !== kCache);
  await Promise.all(old.map((name) => caches.delete(name)));
  await self.clients.claim();
  for (const client of await self.clients.matchAll({type: 'window'}))
    client.postMessage({build: kBuild, replaced: old.length > 0});
}

self.addEventListener('activate', (event) => event.waitUntil(activate()));

// The kept files first; anything else from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(event.request)));
});

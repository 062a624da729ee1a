// Offline play for the installed game. Every request of the site goes to the network first, so a
// new build shows at once; what arrives is kept, and when the network is gone the kept copy is
// served instead. The whole game is four files plus the manifest and the icon, all kept on the
// first visit.
'use strict';
const CACHE = 'tintwell-site';
const SITE = ['./', 'index.html', 'tintwell.js', 'tintwell.wasm', 'tintwell.data',
              'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', event => {
  // A file that fails to download must not leave a half-filled cache behind: addAll is atomic.
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(SITE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      // Only whole answers are kept; a partial or failed one would poison the offline copy. The
      // copy is written while the page already reads the answer.
      if (response.ok && response.status === 200)
        event.waitUntil(cache.put(request, response.clone()));
      return response;
    } catch (offline) {
      // The page URL carries options (?level=3): any copy of the page serves them all.
      const kept = await cache.match(request, { ignoreSearch: request.mode === 'navigate' });
      if (kept) return kept;
      throw offline;
    }
  })());
});

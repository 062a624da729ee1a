// Offline play for the installed game. Every request of the site goes to the network first, so a
// new build shows at once; what arrives is kept, and when the network is gone the kept copy is
// served instead. The whole game is five files plus the manifest and the icon, all kept on the
// first visit: the page starts this worker once it has loaded them, so they are taken from the
// browser's HTTP cache rather than downloaded again.
'use strict';
const CACHE = 'tintwell-site';
const SITE = ['./', 'index.html', 'prefs-store.js', 'tintwell.js', 'tintwell.wasm',
              'tintwell.data', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', event => {
  // 'force-cache' answers from the HTTP cache whenever it holds the file, however old; only a
  // file it lacks is fetched. A file that fails must not leave a half-filled cache behind, so
  // every answer is checked before any is kept.
  event.waitUntil((async () => {
    const answers = await Promise.all(SITE.map(async url => {
      const response = await fetch(new Request(url, { cache: 'force-cache' }));
      if (!response.ok) throw new Error(`${url}: ${response.status}`);
      return [url, response];
    }));
    const cache = await caches.open(CACHE);
    await Promise.all(answers.map(([url, response]) => cache.put(url, response)));
    await self.skipWaiting();
  })());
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

// Offline play for the installed game, and a start that never waits for the network. Each
// version of the site is kept whole in a cache of its own, named by the version, and every
// request of the site is answered from that cache at once: a network that is slow, gone, or that
// connects and never answers cannot hold the game up. A new version arrives as a new worker
// (this file changes whenever any of the site's files does, since web-build writes their hashed
// names and the version into it); the browser fetches it in the background, it keeps the new
// files beside the old and takes over, and the next start runs the new version. A game already
// running never changes under the player: it fetches nothing after its start.
'use strict';
const VERSION = 'unversioned';  // web-build writes the site's hash here
const CACHE = 'tintwell-site-' + VERSION;
const SITE = ['./', 'index.html', 'prefs-store.js', 'tintwell.js', 'tintwell.wasm', 'tintwell.data',
              'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png',
              'icon-maskable-192.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];

self.addEventListener('install', event => {
  // 'force-cache' takes a file from the HTTP cache whenever it is there (the page has just
  // loaded most of them; a hashed name never holds other contents); only a file it lacks is
  // fetched. A file that fails must not leave a
  // half-filled version behind, so every answer is checked before any is kept.
  event.waitUntil((async () => {
    const answers = await Promise.all(SITE.map(async url => {
      // The page names the other files by their hash, so it must be this version's own page.
      const page = url === './' || url.endsWith('.html');
      const response = await fetch(new Request(url, { cache: page ? 'no-cache' : 'force-cache' }));
      if (!response.ok) throw new Error(`${url}: ${response.status}`);
      return [url, response];
    }));
    const cache = await caches.open(CACHE);
    await Promise.all(answers.map(([url, response]) => cache.put(url, response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  // Older versions go once this one holds every file.
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('tintwell-site') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', event => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const path = url.pathname;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page URL carries options (?level=3): the kept page serves them all.
    const page = request.mode === 'navigate' && (path.endsWith('/') || path.endsWith('/index.html'));
    const kept = page ? await cache.match('index.html') : await cache.match(request);
    if (kept) return kept;
    return fetch(request);  // not part of the game (a test's file): as the network answers
  })());
});

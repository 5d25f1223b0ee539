// Keeps one build of the game for starts with no network. Every file of a build goes into one cache
// named for that build, fetched whole or not at all, so a start never mixes files of two builds. A new
// build installs beside the old one while the old one plays, and the page switches to it on its next
// start, before it loads any of the game's files.
'use strict';
const BUILD = '@BUILD_ID@';
const FILES = @BUILD_FILES@;
const CACHE = 'mervak-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // Checked against the host, so the browser's copies of what the page has just loaded answer "not
    // modified" instead of coming down again.
    cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('mervak-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'mervak-take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's address carries its options (?args=, ?layout=): any of them is the same page.
    const kept = request.mode === 'navigate'
      ? await cache.match('./', {ignoreSearch: true}) || await cache.match('index.html', {ignoreSearch: true})
      : await cache.match(request);
    return kept || fetch(request);
  })());
});

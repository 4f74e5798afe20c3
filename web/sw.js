// The offline copy of the game: every file of one build is cached together under that build's
// name when this worker installs, and pages are served from it (network only for what it lacks).
// scripts/build-web writes the build's name and file list in: a new build changes this file,
// so the browser installs the new worker, which caches the new build whole, then takes over and
// drops the old copy. A half-cached build is never used: the old one serves until the new is in.
'use strict';
const BUILD = '@QMX_BUILD@';
const FILES = [@QMX_FILES@];
const CACHE = 'qmx-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // The files must be this build's, yet the page has just fetched them: cache 'no-cache'
      // asks the server whether the copy in the browser's HTTP cache is current (a 304 with no
      // body when the server sends ETags), so the first visit transfers the build once.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('qmx-') && k !== CACHE)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    // ?scene=... and ?seed=... are the page's own options: the same page.
    const hit = await cache.match(request, { ignoreSearch: true }) ||
      (request.mode === 'navigate' ? await cache.match('./') : undefined);
    return hit || fetch(request);
  }));
});

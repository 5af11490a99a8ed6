// The service worker of Tile Duel's page: it keeps one build's files in a cache named after the build, so the
// game starts and plays with the network cut. Every name but the page's own carries its content's hash, so a
// new build's files never mix with an old build's: a new build installs into a cache of its own (all files or
// none), takes over, and only then is the old cache deleted. The saved progress lives in IndexedDB, which
// none of this touches.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'tileduel-' + BUILD;
const HASHED = /\.[0-9a-f]{10}\.[a-z0-9]+$/;
// How long the page waits for the network before it starts from the kept copy (a train between stations).
const NETWORK_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    // A hashed name's file is the same wherever it comes from (the page's own download just put it in the
    // browser's cache); the others are asked of the server again.
    .then((cache) => cache.addAll(FILES.map((name) => new Request(name, {cache: HASHED.test(name) ? 'default' : 'no-cache'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('tileduel-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// Pages come from the network when it answers in time (so the first start after an update shows
// the new build), else from the cache; every other file of the build from the cache first.
function fromNetworkFirst(request) {
  return caches.open(CACHE).then((cache) => new Promise((resolve) => {
    let settled = false;
    const fallBack = () => {
      if (settled) return;
      settled = true;
      resolve(cache.match(request, {ignoreSearch: true})
      .then((kept) => kept || cache.match('./'))
      .then((kept) => kept || fetch(request)));
    };
    const timer = setTimeout(fallBack, NETWORK_WAIT_MS);
    fetch(request).then((response) => {
      if (settled) return;
      if (!response.ok) { fallBack(); return; }
      settled = true;
      clearTimeout(timer);
      resolve(response);
    }, () => { clearTimeout(timer); fallBack(); });
  }));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fromNetworkFirst(request));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((kept) => kept || fetch(request)));
});

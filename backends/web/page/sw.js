// The page's service worker: after one visit the page loads and plays with
// the network off. The page itself (index.html) is fetched from the server
// whenever the server answers, so that a new version is picked up on the
// next visit; every other file is named with its content's hash
// (tmosaics.wasm?v=...) and so is taken from the cache once there. The
// files a game needs are kept at once; the coach's, the first time the
// page fetches them. A new version's worker keeps its own files and drops
// the last version's.
'use strict';

const VERSION = '@SITE_VERSION@';
const CACHE = 'tally-mosaics-' + VERSION;
const FILES = @SITE_FILES@;
const KEPT_AT_ONCE = ['./', 'manifest.webmanifest', FILES['tally_page.css'], FILES['tally_page.js'], FILES['tally_storage.js'],
                      FILES['tmosaics.js'], FILES['tmosaics.wasm'], FILES['icons/icon-192.png'],
                      FILES['icons/icon-512.png']];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(KEPT_AT_ONCE.map((url) => new Request(url, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('tally-mosaics-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page from the server, else from the cache (whatever its query:
// ?coach, ?deal=...).
async function page(request) {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetch(request.url, { cache: 'no-cache' });
    if (response.ok) await cache.put('./', response.clone());
    return response;
  } catch (error) {
    const kept = await cache.match('./');
    if (kept) return kept;
    throw error;
  }
}

async function file(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && new URL(request.url).search.startsWith('?v=')) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const path = new URL(request.url).pathname;
  const scope = new URL(self.registration.scope).pathname;
  if (request.mode === 'navigate' || path === scope || path === scope + 'index.html') {
    event.respondWith(page(request));
  } else {
    event.respondWith(file(request));
  }
});

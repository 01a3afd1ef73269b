// Keeps the page playable offline. The build fills in VERSION (a digest of every
// file below) and FILES; each version has a cache of its own, filled whole before
// it takes over, so a page never mixes files of two builds. The music is not
// fetched before the game first plays it; it joins the cache once it has been.
//
// The caches are named after the page's folder on its host (the worker's scope), so
// another copy of the page on the same host keeps its own. A new version waits until
// a page of this copy starts and asks it to take over (index.html), so no game in
// progress ever runs on files of two builds; it then deletes this copy's older caches.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const LATER = @LATER@;
const SCOPE = new URL(self.registration.scope).pathname;
const CACHES = 'cubetumble ' + SCOPE + ' ';
const CACHE = CACHES + VERSION;
// Before caches were named after their copy: 'cubetumble-' and the version.
const SHARED_CACHES = 'cubetumble-';

// Addresses relative to this script, so the page works from any folder of a host.
const here = (name) => new URL(name, self.location).href;
const page = new Set(FILES.map(here));
const later = new Set(LATER.map(here));

self.addEventListener('install', (event) => {
  // 'reload' goes past the browser's HTTP cache: the files of this build, not older ones.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((name) => new Request(here(name), { cache: 'reload' })))));
});

// A cache from before copies had names of their own is this copy's when it holds this
// copy's page.
async function isOurOlderCache(name) {
  if (name.startsWith(CACHES)) return name !== CACHE;
  if (!name.startsWith(SHARED_CACHES)) return false;
  const cache = await caches.open(name);
  return !!(await cache.match(here('index.html')));
}

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.map(async (name) => {
      if (await isOurOlderCache(name)) await caches.delete(name);
    })))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  // The page's question which version serves it (it says on the menu when that changed).
  else if (event.data === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});

// The page's own address is its index.html, with or without a query.
function key(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href === here('./') ? here('index.html') : url.href;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const wanted = key(event.request);
  if (!page.has(wanted) && !later.has(wanted)) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(wanted);
    if (kept) return kept;
    const response = await fetch(event.request);
    if (response.ok && later.has(wanted)) await cache.put(wanted, response.clone());
    return response;
  }));
});

// Keeps the page playable offline. The build fills in VERSION (a digest of every
// file below) and FILES; each version has a cache of its own, filled whole before
// it takes over, so a page never mixes files of two builds. The music is not
// fetched before the player's first touch; it joins the cache once it has been.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const LATER = @LATER@;
const CACHE = 'cubetumble-' + VERSION;

// Addresses relative to this script, so the page works from any folder of a host.
const here = (name) => new URL(name, self.location).href;
const page = new Set(FILES.map(here));
const later = new Set(LATER.map(here));

self.addEventListener('install', (event) => {
  // 'reload' goes past the browser's HTTP cache: the files of this build, not older ones.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((name) => new Request(here(name), { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('cubetumble-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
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

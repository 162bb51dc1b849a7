// The page kept for offline play. One cache per build, named by the build's hash: installing a
// build keeps its page, module and data at once; its pictures are kept as they are fetched and,
// once the page has drawn its first frame and asks for it, all the others in the background. A
// new build waits until the page lets it in (at its next start), then deletes the old caches.
const VERSION = "@VERSION@";
const CACHE = "quorvel-" + VERSION;
const CORE = @CORE@;
const LATER = @LATER@;

self.addEventListener("install", (event) => {
  // Straight from the server: the browser's own cache may still hold the previous build's files.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(CORE.map((url) => new Request(url, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("quorvel-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

let warming = null;
// The rest of the pictures, a few at a time, so that a picture the game asks for meanwhile
// does not wait behind all of them.
function warm() {
  if (warming) return warming;
  warming = caches.open(CACHE).then(async (cache) => {
    const queue = LATER.slice();
    let done = 0, failed = 0;
    const worker = async () => {
      for (let url; (url = queue.shift()) !== undefined;) {
        try {
          if (!(await cache.match(url))) {
            const r = await fetch(url);
            if (!r.ok) throw new Error(r.status);
            await cache.put(url, r);
          }
          done++;
        } catch (e) {
          failed++;
        }
      }
    };
    await Promise.all([worker(), worker(), worker(), worker()]);
    return { version: VERSION, done, failed, total: LATER.length };
  });
  // A failed pass may be tried again by the next page that asks.
  warming.then((r) => { if (r.failed) warming = null; });
  return warming;
}

self.addEventListener("message", (event) => {
  const what = event.data && event.data.quorvel;
  const reply = (m) => event.source && event.source.postMessage(Object.assign({ quorvel: what }, m));
  if (what === "activate") self.skipWaiting();
  else if (what === "warm") warm().then(reply);
  else if (what === "version") reply({ version: VERSION });
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  const url = new URL(req.url);
  // The page itself under any query is the one page kept.
  const key = req.mode === "navigate" ? new URL("./", self.location).href : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(key);
    if (hit) return hit;
    const r = await fetch(req);
    // Pictures are named by their content, so one fetched is good for this build's life.
    if (r.ok && url.pathname.includes("/pics/")) cache.put(key, r.clone());
    return r;
  }));
});

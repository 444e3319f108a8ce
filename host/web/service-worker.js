// The game offline: keeps one build of the site in a cache of its own, named by the build of
// the site's manifest (pack/index.json, which lists every file with its content hash). At its
// install it keeps the page, the game and the menus' files; then every file the page fetches
// (through it, or by itself and handed over), and the whole pack once the page says its first
// screen is complete (the photos' denser twins where that page, or a later one, shows them; the
// photo import's files only once the page asks for them). Each file it keeps must match the
// manifest's hash, so two builds' files never mix: a file the server has only in another build
// is not to be had. A new build waits for the next launch: the one
// before it hands over when a page is opened while no other page of the game is open.
// assemble_site.py writes the build into the site's copy.
"use strict";

const kBuild = "@BUILD@";
const kCachePrefix = "corvana-";
const kCache = kCachePrefix + kBuild;
const kManifest = "pack/index.json";
const kPage = "index.html";
// What the page posts once its first screen is complete: { "fetch the rest": the density mark
// of the photos it shows }.
const kFetchTheRest = "fetch the rest";
// What the page posts with a file of the pack that it fetched past this worker: { keep: path,
// bytes }.
const kKeep = "keep";
// What the page of a build that hands over posts to the one waiting.
const kTakeOver = "take over";
// Files fetched at once while the rest of the pack comes: a few, to leave the player's own
// requests room.
const kRestInParallel = 3;

const scope = new URL(self.registration.scope);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
}

async function contentHash(bytes, digits) {
  return hex(await crypto.subtle.digest("SHA-256", bytes)).slice(0, digits);
}

// The response of a file of this build, fetched from the network; throws when the server
// answers another build's or none.
async function fetchChecked(entry) {
  const response = await fetch(new URL(entry.path, scope), { cache: "no-cache" });
  if (!response.ok) throw new Error(entry.path + ": HTTP " + response.status);
  const bytes = await response.arrayBuffer();
  if ((await contentHash(bytes, entry.hash.length)) !== entry.hash) {
    throw new Error(entry.path + " is of another build");
  }
  const type = response.headers.get("Content-Type");
  return new Response(bytes, { headers: type ? { "Content-Type": type } : {} });
}

async function keep(cache, entry) {
  const response = await fetchChecked(entry);
  await cache.put(new URL(entry.path, scope), response.clone());
  return response;
}

// The manifest of this build: the cached one, else (at the install) the server's, which must
// be of this build.
let manifest = null;
function theManifest() {
  if (!manifest) {
    manifest = (async () => {
      const cache = await caches.open(kCache);
      const url = new URL(kManifest, scope);
      let response = await cache.match(url);
      if (!response) {
        response = await fetch(url, { cache: "no-cache" });
        if (!response.ok) throw new Error(kManifest + ": HTTP " + response.status);
      }
      const text = await response.text();
      const found = JSON.parse(text);
      if (found.build !== kBuild) throw new Error("the server has another build");
      await cache.put(url, new Response(text, { headers: { "Content-Type": "application/json" } }));
      const byPath = new Map(found.files.map((entry) => [entry.path, entry]));
      return { files: found.files, byPath };
    })();
    manifest.catch(() => { manifest = null; });
  }
  return manifest;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const { files } = await theManifest();
    const cache = await caches.open(kCache);
    await Promise.all(files.filter((entry) => entry.install).map((entry) => keep(cache, entry)));
  })());
});

// Active: the other builds' files go. A build that takes over claims the page that asked it
// to (there is no other), which then opens again from it.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// A bundled file that is asked for alone comes out of its bundle, when that is kept.
async function fromBundle(cache, entry) {
  if (!entry.bundle) return null;
  const bundle = await cache.match(new URL(entry.bundle, scope));
  if (!bundle) return null;
  const bytes = (await bundle.arrayBuffer()).slice(entry.offset, entry.offset + entry.size);
  return bytes.byteLength === entry.size ? new Response(bytes) : null;
}

async function answer(entry) {
  noteDensity(entry);
  const cache = await caches.open(kCache);
  const url = new URL(entry.path, scope);
  const kept = (await cache.match(url)) || (await fromBundle(cache, entry));
  if (kept) return kept;
  try {
    return await keep(cache, entry);
  } catch (error) {
    console.warn("corvana: " + error.message);
    return Response.error();
  }
}

// A page opened while this build's successor waits and no other page is open gets a blank
// page instead, which asks the successor to take over and opens again once it has: from then
// on every file comes from the successor. (This build cannot wait for it here: the successor
// takes over only once this build has answered.)
const kHandOverPage = `<!DOCTYPE html><meta charset="utf-8"><title>Corvana</title>
<body style="background:#000"><script>
  const workers = navigator.serviceWorker;
  workers.oncontrollerchange = () => location.reload();
  workers.getRegistration().then((registration) => {
    if (registration && registration.waiting) registration.waiting.postMessage("${kTakeOver}");
    else location.reload();
  });
  setTimeout(() => location.reload(), 5000);
</script>`;

async function handOver() {
  const waiting = self.registration.waiting;
  if (!waiting || waiting.state !== "installed") return null;
  if ((await self.clients.matchAll({ type: "window" })).length > 1) return null;
  return new Response(kHandOverPage, { headers: { "Content-Type": "text/html" } });
}

// A file of this build (the manifest too) from the cache or the network; anything else from
// the network as it is.
async function answerFile(path, request) {
  let entry = null;
  try {
    const { byPath } = await theManifest();
    if (path === kManifest) return await (await caches.open(kCache)).match(new URL(kManifest, scope));
    entry = byPath.get(path);
  } catch (error) {
    // No manifest of this build to be had.
  }
  return entry ? answer(entry) : fetch(request);
}

async function navigate(request) {
  return (await handOver()) || answerFile(kPage, request);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const path = decodeURIComponent(url.pathname.slice(scope.pathname.length));
  if (request.mode === "navigate" && (path === "" || path === kPage)) {
    event.respondWith(navigate(request));
    return;
  }
  event.respondWith(answerFile(path, request));
});

// The denser twins of the photos (entries with a "density" mark) are kept only for a page that
// shows that density (it says so, or asks for one of them): a phone does not fetch a set it
// never shows.
const densitiesShown = new Set();
function noteDensity(entry) {
  noteDensityMark(entry.density);
}
function noteDensityMark(mark) {
  if (!mark || densitiesShown.has(mark)) return;
  densitiesShown.add(mark);
  if (restAsked) fetchTheRest();
}

// Every file of the pack not kept yet, a few at a time, once however many pages ask (asked
// again while it runs, it runs once more after); a file that cannot be had now is tried again
// at the next visit.
let rest = null;
let restAsked = false;
let restAgain = false;
function fetchTheRest() {
  restAsked = true;
  if (rest) {
    restAgain = true;
    return rest;
  }
  rest = fetchWhatIsNotKept().finally(() => {
    rest = null;
    if (restAgain) {
      restAgain = false;
      fetchTheRest();
    }
  });
  return rest;
}

async function fetchWhatIsNotKept() {
  const { files } = await theManifest();
  const cache = await caches.open(kCache);
  const kept = new Set((await cache.keys()).map((request) => request.url));
  // The photo import's files ("onDemand") only once the player has chosen photos.
  const wanted = files.filter((entry) => !entry.bundle && !entry.onDemand &&
    (!entry.density || densitiesShown.has(entry.density)) &&
    !kept.has(new URL(entry.path, scope).href));
  let failed = 0;
  const worker = async () => {
    for (let entry = wanted.shift(); entry; entry = wanted.shift()) {
      await keep(cache, entry).catch(() => { ++failed; });
    }
  };
  await Promise.all(Array.from({ length: kRestInParallel }, worker));
  if (failed) console.warn("corvana: " + failed + " files of the pack could not be kept");
}

// A file the page fetched by itself, kept if it is this build's.
async function keepGiven(path, bytes) {
  const entry = (await theManifest()).byPath.get(path);
  if (!entry || (await contentHash(bytes, entry.hash.length)) !== entry.hash) return;
  noteDensity(entry);
  await (await caches.open(kCache)).put(new URL(path, scope), new Response(bytes));
}

self.addEventListener("message", (event) => {
  if (event.data && event.data[kKeep]) {
    event.waitUntil(keepGiven(event.data[kKeep], event.data.bytes));
  } else if (event.data === kTakeOver) {
    event.waitUntil(self.skipWaiting());
  } else if (event.data && event.data[kFetchTheRest] !== undefined) {
    noteDensityMark(event.data[kFetchTheRest]);
    event.waitUntil(fetchTheRest());
  }
});

// The web app's service worker (tools/wasm/dist.mjs fills in the version and the files): it keeps
// every file of one build in a cache named after that build, answers from it, so the game loads and
// plays with no network, and drops the caches of older builds once it takes over.
"use strict";
const VERSION = /*VERSION*/;
const FILES = /*FILES*/;
const CACHE = "plushko-" + VERSION;
const PREFIX = "plushko-";

// A file the page has just loaded comes from the browser's cache, not the network again; a copy
// there that is not this build's (its hash differs) is fetched anew.
async function Fetch(file) {
  const url = new URL(file.url, self.registration.scope).href;
  try {
    return await fetch(new Request(url, { cache: "force-cache", integrity: file.integrity }));
  } catch (e) {
    return fetch(new Request(url, { cache: "reload", integrity: file.integrity }));
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map(async (file) => {
      const response = await Fetch(file);
      if (!response.ok) throw new Error(`${file.url}: ${response.status}`);
      await cache.put(new URL(file.url, self.registration.scope).href, response);
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The page under any of its addresses (with options after "?") is the one kept as "./".
  const rest = url.pathname.slice(scope.pathname.length);
  const key = request.mode === "navigate" && (rest === "" || rest === "index.html") ? scope.href : url.origin + url.pathname;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(key);
    return kept || fetch(request);
  })());
});

// The web app (tools/web --dist) in a real headless browser, served by a plain static server under a
// sub-path: the manifest reads without errors, the first visit fetches every file once and ends
// controlled by the service worker; the bot plays three dives, twice alike from the same start, and
// the report must agree with the save the page keeps in IndexedDB; the page must show the main
// screen, a reload must find the progress kept, a page cut from the network must still load and play,
// a phone-sized page must play a dive by touch, a damaged stored save must be kept aside, and refused
// storage must be said once.
//   node tools/wasm/browser-test.mjs --dir APP_DIR --out OUT_DIR [--chromium PATH] [--timeout S]
// Exit status: 0 passed, 1 the game failed a check, 3 the browser or server could not be started.
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { Browser } from "./cdp.mjs";
import { DecodePng } from "./png.mjs";
import { StaticServer } from "./static-server.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const dir = option("--dir", "build-web/app");
const out = option("--out", "build-web/browser-test");
const chromium = option("--chromium", "/usr/bin/chromium");
const timeoutSeconds = Number(option("--timeout", "240"));
mkdirSync(out, { recursive: true });

const failures = [];
function Check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
}
const Sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The save file as the page's storage holds it, read straight from IndexedDB, not through the game.
const ReadStoredSave = `new Promise((done, fail) => {
  const open = indexedDB.open("/plushko");
  open.onerror = () => fail(String(open.error));
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) { done(null); return; }
    const get = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get("/plushko/plushko.es3");
    get.onerror = () => fail(String(get.error));
    get.onsuccess = () => done(get.result ? new TextDecoder().decode(get.result.contents) : null);
  };
})`;

async function Run(page, url) {
  page.console.length = 0;
  await page.Send("Page.navigate", { url });
  const deadline = Date.now() + timeoutSeconds * 1000;
  let state = null;
  while (Date.now() < deadline) {
    await Sleep(500);
    try {
      state = await page.Evaluate("window.plushko && JSON.parse(JSON.stringify(window.plushko))", 10000);
    } catch { continue; } // the page is between documents
    if (state && (state.state === "finished" || state.state === "failed")) break;
  }
  return state;
}

function PictureFigures(png) {
  const { width, height, pixels } = DecodePng(png);
  const colours = new Set();
  let sum = 0, sumSquares = 0;
  for (let i = 0; i < width * height; i++) {
    const r = pixels[i * 4], g = pixels[i * 4 + 1], b = pixels[i * 4 + 2];
    colours.add((r << 16) | (g << 8) | b);
    const luma = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += luma;
    sumSquares += luma * luma;
  }
  const n = width * height;
  return { width, height, colours: colours.size, lumaSpread: Math.sqrt(Math.max(0, sumSquares / n - (sum / n) ** 2)) };
}

let server, browser;
try {
  server = await StaticServer(dir, "games/plushko");
  browser = Browser.Launch(chromium);
  await Promise.race([browser.Send("Browser.getVersion"), browser.exited.then(() => { throw new Error("exited"); })]);
} catch (e) {
  console.log(`browser test: could not start the browser or the server: ${e.message}`);
  if (browser) console.log(browser.stderr.slice(-2000));
  process.exit(3);
}
const base = server.url;
// Both runs start on the same day, whatever the machine's clock says.
const clock = "2026-03-02T10:00:00Z";
let status = 1;
try {
  const page = await browser.OpenPage();
  await page.Send("Page.enable");
  await page.Send("Runtime.enable");
  await page.Send("Network.enable");

  // A cache an older build would have left behind, made from a page of the origin that is not the game.
  await page.Send("Page.navigate", { url: new URL("/", base).href });
  await Sleep(500);
  await page.Evaluate("caches.open('plushko-0000000000000000').then((c) => c.put('/old', new Response('old')))");
  const setup = server.Requests().length;

  // The first visit, as a player's: the page at its start address. Every file comes down once, and
  // once the game runs the service worker has kept them all and controls the page.
  await page.Send("Page.navigate", { url: base });
  let controlled = false;
  for (let i = 0; i < timeoutSeconds * 2 && !controlled; i++) {
    await Sleep(500);
    controlled = await page.Evaluate("window.plushko && plushko.state === 'running' && !!navigator.serviceWorker.controller")
      .catch(() => false);
  }
  Check(controlled, "after the first visit the page runs under its service worker");
  const fetched = new Map();
  for (const [path, code] of server.Requests().slice(setup)) fetched.set(path, (fetched.get(path) || []).concat(code));
  const appFiles = readdirSync(dir).filter((name) => !name.startsWith("."));
  const prefix = new URL(base).pathname;
  const twice = [...fetched].filter(([, codes]) => codes.length > 1).map(([path, codes]) => `${path} ${codes.length}x`);
  const missed = appFiles.filter((name) => !fetched.has(prefix + (name === "index.html" ? "" : name)));
  const outside = [...fetched.keys()].filter((path) => !path.startsWith(prefix));
  Check(twice.length === 0 && missed.length === 0 && outside.length === 0,
        `the first visit fetched each of the ${appFiles.length} files once, all under ${prefix}` +
        `${twice.length ? "; twice: " + twice.join(", ") : ""}${missed.length ? "; never: " + missed.join(", ") : ""}` +
        `${outside.length ? "; outside: " + outside.join(", ") : ""}`);
  const kept = await page.Evaluate("caches.keys()");
  Check(kept.length === 1 && /^plushko-[0-9a-f]{16}$/.test(kept[0]) && kept[0] !== "plushko-0000000000000000",
        `the worker keeps this build in one versioned cache and dropped the older one (${kept.join(", ")})`);
  const manifest = await page.Send("Page.getAppManifest");
  let parsed = null;
  try { parsed = JSON.parse(manifest.data); } catch {}
  Check(manifest.errors.length === 0 && parsed && parsed.display === "standalone" && parsed.orientation === "portrait" &&
        parsed.start_url && parsed.icons.some((i) => i.purpose === "maskable"),
        `the browser reads the manifest ${manifest.url} without errors` +
        `${manifest.errors.length ? ": " + manifest.errors.map((e) => e.message).join(" | ") : ""}`);
  const installability = await page.Send("Page.getInstallabilityErrors").catch(() => null);
  if (installability)
    Check(installability.installabilityErrors.length === 0, `the page can be installed` +
          `${installability.installabilityErrors.length ? ": " + installability.installabilityErrors.map((e) => e.errorId).join(", ") : ""}`);
  for (const icon of (parsed && parsed.icons) || []) {
    let picture = null;
    try { picture = DecodePng(readFileSync(join(dir, icon.src))); } catch {}
    const size = Number(icon.sizes.split("x")[0]);
    // A maskable icon fills its square to the corners; the launcher crops it to its own shape.
    const corner = picture ? picture.pixels[3] : 0;
    Check(picture && picture.width === size && picture.height === size && (icon.purpose !== "maskable" || corner === 255),
          `icon ${icon.src} is a ${icon.sizes} picture${icon.purpose === "maskable" ? " that fills its corners" : ""}`);
  }
  // What a first visit downloads, compressed as a server would send it.
  let download = 0;
  for (const name of appFiles) download += gzipSync(readFileSync(join(dir, name)), { level: 6 }).length;
  Check(download <= 4 * 1048576, `the web download is ${(download / 1048576).toFixed(2)} MiB gzipped (at most 4)`);

  // Storage as a new player's, so that two runs start alike.
  const ForgetSave = async () => {
    // From a document of the app's origin that is not the game (so nothing holds the database open).
    await page.Send("Page.navigate", { url: `${base}manifest.webmanifest` });
    await Sleep(500);
    await page.Evaluate(`new Promise((done, fail) => {
      const request = indexedDB.deleteDatabase("/plushko");
      request.onsuccess = () => done(true);
      request.onerror = () => fail(String(request.error));
      request.onblocked = () => fail("the save's database is still open");
    })`);
  };
  await ForgetSave();
  const first = await Run(page, `${base}?autoplay=3&seed=1&clock=${clock}`);
  writeFileSync(join(out, "console-first.txt"), page.console.join("\n"));
  Check(first && first.state === "finished", `the page ran three dives to the end (state ${first && first.state}, status ${first && first.status})`);
  if (first && first.messages.length) console.log("page messages: " + first.messages.join(" | "));
  const report = (first && first.report) || {};
  writeFileSync(join(out, "report-first.json"), JSON.stringify(report, null, 1));
  Check(report.divesFinished === 3 && report.autoplay && report.autoplay.divesFinished === 3,
        `three dives finished (report: ${report.divesFinished})`);
  Check(report.screen === "MainUI", `the run ended on the main screen (${report.screen})`);
  Check(first && first.storage === "ok", `the page's storage was available (${first && first.storage})`);

  const savedText = await page.Evaluate(ReadStoredSave);
  let saved = null;
  try { saved = JSON.parse(savedText); } catch {}
  Check(saved !== null, "the save file is in the browser's storage and parses");
  if (saved) {
    writeFileSync(join(out, "saved-first.json"), savedText);
    const value = (key) => saved[key] && saved[key].value;
    Check(value("Money") === report.money, `stored money ${value("Money")} = reported ${report.money}`);
    Check(report.upgrades && value("DepthUpgrade") === report.upgrades.depth &&
          value("FishCountUpgrade") === report.upgrades.toys && value("OfflineEarningUpgrade") === report.upgrades.offline,
          `stored upgrades ${value("DepthUpgrade")}/${value("FishCountUpgrade")}/${value("OfflineEarningUpgrade")} = reported ${JSON.stringify(report.upgrades)}`);
  }

  const shot = Buffer.from((await page.Send("Page.captureScreenshot", { format: "png" })).data, "base64");
  writeFileSync(join(out, "main-screen.png"), shot);
  const picture = PictureFigures(shot);
  Check(picture.colours >= 200 && picture.lumaSpread >= 12,
        `the screenshot shows a picture, not a blank page (${picture.width}x${picture.height}, ${picture.colours} colours, luma spread ${picture.lumaSpread.toFixed(1)})`);
  Check(first && first.messages.length === 0, "no message on the page");
  const thrown = page.console.filter((line) => /^\[exception\]|^exception:/.test(line));
  Check(thrown.length === 0, `nothing threw during the dives${thrown.length ? ": " + thrown.slice(0, 3).join(" | ") : ""}`);

  // The same address from the same start plays the same game: the page steps a bot's run by a fixed
  // step, as the command line does, whatever the display's pace.
  await ForgetSave();
  const repeat = await Run(page, `${base}?autoplay=3&seed=1&clock=${clock}`);
  const repeatedText = repeat && repeat.state === "finished" ? await page.Evaluate(ReadStoredSave) : null;
  const repeated = (repeat && repeat.report) || {};
  writeFileSync(join(out, "report-repeat.json"), JSON.stringify(repeated, null, 1));
  Check(repeat && repeat.state === "finished" && JSON.stringify(repeated) === JSON.stringify(report) && repeatedText === savedText,
        `the same address played again from the same start gives the same report and save ` +
        `(money ${report.money} and ${repeated.money}, frames ${report.frames} and ${repeated.frames})`);

  // The progress must survive a reload: the session counter carries on from the saved one.
  const second = await Run(page, `${base}?autoplay=1&seed=2&clock=${clock}`);
  writeFileSync(join(out, "console-second.txt"), page.console.join("\n"));
  const again = (second && second.report) || {};
  Check(second && second.state === "finished", `a reloaded page plays one more dive (state ${second && second.state})`);
  const shown = again.screensShown || {}, acted = (again.autoplay && again.autoplay.actions) || {};
  Check(!shown.DailyBonusUI && !acted.TutorialUI && again.upgrades && report.upgrades &&
        again.upgrades.depth >= report.upgrades.depth && again.upgrades.toys >= report.upgrades.toys,
        `the reloaded game kept the progress (no first-start tutorial or second daily bonus; upgrades ` +
        `${JSON.stringify(report.upgrades)} -> ${JSON.stringify(again.upgrades)})`);

  // A save damaged in storage is kept aside and the backup is used, as on the desktop.
  await page.Evaluate(`new Promise((done, fail) => {
    const open = indexedDB.open("/plushko");
    open.onerror = () => fail(String(open.error));
    open.onsuccess = () => {
      const store = open.result.transaction(["FILE_DATA"], "readwrite").objectStore("FILE_DATA");
      const key = "/plushko/plushko.es3";
      const get = store.get(key);
      get.onsuccess = () => {
        const entry = get.result;
        entry.contents = new TextEncoder().encode('{"Money": {"type": "long", "val');
        entry.timestamp = new Date();
        const put = store.put(entry, key);
        put.onsuccess = () => done(true);
        put.onerror = () => fail(String(put.error));
      };
      get.onerror = () => fail(String(get.error));
    };
  })`);
  const third = await Run(page, `${base}?autoplay=1&seed=3&clock=${clock}`);
  writeFileSync(join(out, "console-third.txt"), page.console.join("\n"));
  const files = third && third.state === "finished" ? await page.Evaluate("FS.readdir('/plushko')") : [];
  const recovered = (third && third.report) || {};
  Check(third && third.state === "finished" && files.some((f) => f.startsWith("plushko.es3.damaged-")) &&
        recovered.upgrades && recovered.upgrades.depth >= report.upgrades.depth && !(recovered.screensShown || {}).DailyBonusUI,
        `a damaged save in storage is kept aside and the backup carries the progress (${files.filter((f) => f[0] !== ".").join(", ")})`);

  // A reload in the middle of play: the page's going away pauses the game, whose save (with the
  // time it left) must reach storage before the page is gone.
  const WaitRunning = async () => {
    for (let i = 0; i < 60; i++) {
      await Sleep(500);
      const state = await page.Evaluate("window.plushko && plushko.state").catch(() => null);
      if (state === "running") return true;
    }
    return false;
  };
  const LeftAt = async () => {
    const text = await page.Evaluate(ReadStoredSave);
    try { return JSON.parse(text).last_session_time.value; } catch { return null; }
  };
  await page.Send("Page.navigate", { url: `${base}?seed=5&clock=2026-03-02T12:00:00Z` });
  const playing = await WaitRunning();
  await Sleep(2000);
  const leftBefore = await LeftAt();
  await page.Send("Page.reload");
  const playingAgain = await WaitRunning();
  const leftAfter = await LeftAt();
  Check(playing && playingAgain && leftAfter !== null && (leftBefore === null || leftAfter > leftBefore),
        `a reload in the middle of play keeps what the game saved as it left (${leftBefore} -> ${leftAfter})`);

  // Cut from the network, the page loads from the service worker's copy and plays a dive.
  await page.Send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const servedBefore = server.Requests().length;
  const offline = await Run(page, `${base}?autoplay=1&seed=6&clock=${clock}`);
  await page.Send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  writeFileSync(join(out, "console-offline.txt"), page.console.join("\n"));
  const offlineReport = (offline && offline.report) || {};
  // The browser itself still looks for a new worker (not the page's traffic); nothing else may pass.
  const reached = server.Requests().slice(servedBefore).map(([path]) => path).filter((path) => path !== prefix + "sw.js");
  Check(offline && offline.state === "finished" && offlineReport.divesFinished === 1 && reached.length === 0,
        `with the page's network cut a reload loads and plays a dive (state ${offline && offline.state}` +
        `${reached.length ? "; reached the server: " + reached.join(", ") : ""})`);

  // A phone: a small portrait screen that only knows touch. A finger held on the open shaft dives.
  await page.Send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
  await page.Send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  // The same day as the runs before, so no day's first screen stands in the way.
  await page.Send("Page.navigate", { url: `${base}?seed=8&clock=${clock}` });
  const WaitProgress = async (test, seconds) => {
    for (let i = 0; i < seconds * 4; i++) {
      const progress = await page.Evaluate("window.plushko && plushko.progress").catch(() => null);
      if (progress && test(progress)) return progress;
      await Sleep(250);
    }
    return null;
  };
  // The main screen, past the start-up cover and any screen the day's first start shows.
  const onMain = await WaitProgress((p) => p.screen === "MainUI", 60);
  await Sleep(1500);
  const box = await page.Evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect(); " +
                                  "return { x: r.left, y: r.top, width: r.width, height: r.height }; })()");
  const finger = { x: box.x + box.width * 0.5, y: box.y + box.height * 0.5, id: 1 };
  await page.Send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [finger] });
  const diving = await WaitProgress((p) => p.dives >= 1, 10);
  // Held a while and steered a little, as a thumb would, then lifted.
  for (let i = 0; i < 8; i++) {
    await Sleep(150);
    await page.Send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ ...finger, x: finger.x + (i % 4) * 6 }] });
  }
  await page.Send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const dived = await WaitProgress((p) => p.divesFinished >= 1, 90);
  writeFileSync(join(out, "phone.png"), Buffer.from((await page.Send("Page.captureScreenshot", { format: "png" })).data, "base64"));
  Check(onMain && diving && dived, `on a phone-sized page a finger held on the shaft plays a dive ` +
        `(main screen ${!!onMain}, dive started ${!!diving}, finished ${!!dived}; canvas ${Math.round(box.width)}x${Math.round(box.height)})`);
  await page.Send("Emulation.setTouchEmulationEnabled", { enabled: false });
  await page.Send("Emulation.clearDeviceMetricsOverride");

  // Storage the browser refuses: one message, and the game still runs.
  const { identifier } = await page.Send("Page.addScriptToEvaluateOnNewDocument",
    { source: "Object.defineProperty(window, 'indexedDB', { get() { return undefined; } });" });
  await page.Send("Page.navigate", { url: `${base}?seed=4` });
  let refused = null;
  for (let i = 0; i < 60 && !(refused && refused.state === "running" && refused.storage !== "unknown"); i++) {
    await Sleep(500);
    refused = await page.Evaluate("window.plushko && JSON.parse(JSON.stringify(window.plushko))").catch(() => null);
  }
  await page.Send("Page.removeScriptToEvaluateOnNewDocument", { identifier });
  await Sleep(1500); // past the start-up cover
  writeFileSync(join(out, "storage-refused.png"),
                Buffer.from((await page.Send("Page.captureScreenshot", { format: "png" })).data, "base64"));
  Check(refused && refused.state === "running" && refused.storage === "failed" && refused.messages.length === 1,
        `without storage the game runs and the page says progress will not be kept (${refused && refused.messages.join(" | ")})`);

  const frames = (first && first.frames) || {};
  console.log(`figures: first frame ${first && first.firstFrameMs ? first.firstFrameMs.toFixed(0) : "?"} ms after navigation; ` +
              `frame work during dives mean ${(frames.mean || 0).toFixed(2)} ms, p95 ${(frames.p95 || 0).toFixed(2)} ms, ` +
              `max ${(frames.max || 0).toFixed(2)} ms over ${frames.frames || 0} frames; ` +
              `download ${(download / 1048576).toFixed(2)} MiB gzipped`);
  writeFileSync(join(out, "figures.json"), JSON.stringify({ firstFrameMs: first && first.firstFrameMs, frames, downloadGzipped: download }, null, 1));
  status = failures.length ? 1 : 0;
} catch (e) {
  console.log(`FAIL the browser test stopped: ${e.stack || e}`);
  status = 1;
} finally {
  await browser.Close().catch(() => {});
  server.Close();
}
console.log(status === 0 ? "browser test passed" : `browser test failed: ${failures.join("; ")}`);
process.exit(status);

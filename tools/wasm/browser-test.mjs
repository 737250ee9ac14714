// The web build in a real headless browser: the bot plays three dives, the report must agree with
// the save the page keeps in IndexedDB, the page must show the main screen, a reload must find the
// progress kept, a damaged stored save must be kept aside, and refused storage must be said once.
//   node tools/wasm/browser-test.mjs --dir PAGE_DIR --out OUT_DIR [--chromium PATH] [--timeout S]
// Exit status: 0 passed, 1 the game failed a check, 3 the browser or server could not be started.
import { mkdirSync, writeFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { Browser } from "./cdp.mjs";
import { DecodePng } from "./png.mjs";
import { Serve } from "./serve.mjs";

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const dir = option("--dir", "build-web/game");
const out = option("--out", join(dir, "browser-test"));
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
  server = await Serve(dir, 0);
  browser = Browser.Launch(chromium);
  await Promise.race([browser.Send("Browser.getVersion"), browser.exited.then(() => { throw new Error("exited"); })]);
} catch (e) {
  console.log(`browser test: could not start the browser or the server: ${e.message}`);
  if (browser) console.log(browser.stderr.slice(-2000));
  process.exit(3);
}
const base = `http://127.0.0.1:${server.address().port}/plushko.html`;
// Both runs start on the same day, whatever the machine's clock says.
const clock = "2026-03-02T10:00:00Z";
let status = 1;
try {
  const page = await browser.OpenPage();
  await page.Send("Page.enable");
  await page.Send("Runtime.enable");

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

  const timing = await page.Evaluate(`(() => {
    const bytes = { transfer: 0, body: 0 };
    for (const entry of performance.getEntriesByType("resource"))
      if (/\\.(wasm|data|js)$/.test(new URL(entry.name).pathname)) { bytes.transfer += entry.transferSize; bytes.body += entry.decodedBodySize; }
    return bytes;
  })()`);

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
              `download ${(timing.transfer / 1048576).toFixed(2)} MiB (${(timing.body / 1048576).toFixed(2)} MiB unpacked)`);
  writeFileSync(join(out, "figures.json"), JSON.stringify({ firstFrameMs: first && first.firstFrameMs, frames, download: timing }, null, 1));
  status = failures.length ? 1 : 0;
} catch (e) {
  console.log(`FAIL the browser test stopped: ${e.stack || e}`);
  status = 1;
} finally {
  await browser.Close().catch(() => {});
  server.close();
}
console.log(status === 0 ? "browser test passed" : `browser test failed: ${failures.join("; ")}`);
process.exit(status);

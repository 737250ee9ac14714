// Writes the browser build as a web app: a folder any static server can serve under any sub-path
// (every address in it is relative), with a manifest, icons drawn by the game's icon tool, and a
// service worker that keeps every file of this build for offline play.
//   node tools/wasm/dist.mjs --page BUILD/game --icon PLUSHKO_ICON --out DIR
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0 || at + 1 >= args.length) {
    console.error("usage: node tools/wasm/dist.mjs --page BUILD/game --icon PLUSHKO_ICON --out DIR");
    process.exit(2);
  }
  return args[at + 1];
};
const page = option("--page"), icon = option("--icon"), out = resolve(option("--out"));
const marker = ".plushko-web-app";

// Only a folder this tool wrote (or an empty or new one) is emptied: DIR may be a typo for a folder
// that holds something else.
if (existsSync(out)) {
  if (!statSync(out).isDirectory()) fail(`${out} exists and is not a folder`);
  const inside = readdirSync(out);
  if (inside.length && !inside.includes(marker)) fail(`${out} is not empty and was not written by tools/web --dist; choose another folder`);
  for (const name of inside) rmSync(join(out, name), { recursive: true, force: true });
}
mkdirSync(out, { recursive: true });
writeFileSync(join(out, marker), "written by tools/web --dist; emptied by the next one\n");

const theme = "#17131f";
for (const name of ["plushko.js", "plushko.wasm", "plushko.data"]) copyFileSync(join(page, name), join(out, name));
const icons = [
  { file: "icon-192.png", size: 192, purpose: "any" },
  { file: "icon-512.png", size: 512, purpose: "any" },
  { file: "icon-maskable-512.png", size: 512, purpose: "maskable" },
];
for (const { file, size, purpose } of icons) {
  const flags = purpose === "maskable" ? ["--maskable"] : [];
  execFileSync(icon, [...flags, String(size), join(out, file)], { stdio: ["ignore", "inherit", "inherit"],
    env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
}

const manifest = {
  id: "./",
  name: "Plushko",
  short_name: "Plushko",
  description: "A claw-machine arcade game: send the claw down the shaft, steer it up, catch plush toys.",
  start_url: "./",
  scope: "./",
  display: "standalone",
  orientation: "portrait",
  theme_color: theme,
  background_color: theme,
  categories: ["games"],
  icons: icons.map(({ file, size, purpose }) => ({ src: file, sizes: `${size}x${size}`, type: "image/png", purpose })),
};
writeFileSync(join(out, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");

// The page: the build's own, with the manifest, the icons and the worker's registration added.
let html = readFileSync(join(page, "plushko.html"), "utf8");
// The tab's icon is inline: a file the browser fetched for it would bypass the worker's cache.
const favicon = join(out, ".favicon.png");
execFileSync(icon, ["32", favicon], { stdio: ["ignore", "inherit", "inherit"], env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
const faviconUrl = "data:image/png;base64," + readFileSync(favicon).toString("base64");
rmSync(favicon);
const head = `<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="32x32" href="${faviconUrl}">
<link rel="apple-touch-icon" href="icon-192.png">
<meta name="mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-capable" content="yes">
`;
// Registered once the game runs, when all its files are in: the worker's precache then finds each of
// them in the browser's cache, and nothing is downloaded twice on the first visit.
const register = `<script>
  "use strict";
  if ("serviceWorker" in navigator) {
    const Register = () => {
      if (window.plushko && window.plushko.state === "loading") { setTimeout(Register, 250); return; }
      navigator.serviceWorker.register("sw.js").catch((e) => console.warn("Plushko: no offline copy: " + e));
    };
    Register();
  }
</script>
`;
if (!html.includes("</head>") || !html.includes("</body>")) fail("the page has no </head> or </body>");
html = html.replace("</head>", head + "</head>").replace("</body>", register + "</body>");
writeFileSync(join(out, "index.html"), html);

// Every file but the worker itself, with its hash: the cache's version is the hash of them all, and
// each precached answer is checked against its file.
const files = readdirSync(out).filter((name) => name !== marker && name !== "sw.js").sort();
const entries = files.map((name) => {
  const bytes = readFileSync(join(out, name));
  return { url: name === "index.html" ? "./" : name, integrity: "sha256-" + createHash("sha256").update(bytes).digest("base64"),
           sha: createHash("sha256").update(bytes).digest("hex") };
});
const version = createHash("sha256").update(entries.map((e) => `${e.url} ${e.sha}\n`).join("")).digest("hex").slice(0, 16);
const worker = readFileSync(new URL("./sw.js", import.meta.url), "utf8")
  .replace("/*VERSION*/", JSON.stringify(version))
  .replace("/*FILES*/", JSON.stringify(entries.map(({ url, integrity }) => ({ url, integrity })), null, 1));
writeFileSync(join(out, "sw.js"), worker);
console.log(`tools/web: the web app (version ${version}) is in ${out}; serve that folder, e.g.` +
            ` python3 -m http.server -d ${out} 8000`);

function fail(message) {
  console.error(`tools/web --dist: ${message}`);
  process.exit(1);
}

// Serves the browser build on a loopback port, with the isolation headers that shared memory needs
// and gzip where the browser accepts it.
//   node tools/wasm/serve.mjs --dir DIR [--port N]     (port 0 picks a free one)
// As a module: `const server = await Serve(dir, port)`; `server.address().port`.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png", ".mp4": "video/mp4",
};

export function Serve(dir, port = 0) {
  const root = resolve(dir);
  const zipped = new Map(); // path -> {mtime, body}
  const server = createServer(async (request, response) => {
    const headers = {
      "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp",
      "Cross-Origin-Resource-Policy": "same-origin", "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff",
    };
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, headers).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(400, headers).end();
      return;
    }
    if (path === "/") path = "/plushko.html";
    const file = normalize(join(root, path));
    // Nothing outside the page's folder, whatever the address says.
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403, headers).end();
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
      let body = await readFile(file);
      headers["Content-Type"] = types[extname(file)] || "application/octet-stream";
      if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        let cached = zipped.get(file);
        if (!cached || cached.mtime !== info.mtimeMs) {
          cached = { mtime: info.mtimeMs, body: gzipSync(body, { level: 6 }) };
          zipped.set(file, cached);
        }
        body = cached.body;
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
  const dir = option("--dir", ".");
  const server = await Serve(dir, Number(option("--port", "8080")));
  console.log(`Plushko is served at http://127.0.0.1:${server.address().port}/plushko.html (Ctrl+C ends)`);
}

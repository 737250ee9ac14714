// A plain static server, as a player's host would be: python's http.server on a loopback port, with
// the web app under a sub-path, and the requests it answered, read from its log.
//   const server = await StaticServer(appDir, "games/plushko");   server.url, server.Requests(), server.Close()
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";

export async function StaticServer(appDir, subPath) {
  const root = mkdtempSync(join(tmpdir(), "plushko-www-"));
  mkdirSync(dirname(join(root, subPath)), { recursive: true });
  symlinkSync(resolve(appDir), join(root, subPath));
  const child = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", root],
                      { stdio: ["ignore", "pipe", "pipe"] });
  const log = [];
  let pending = "";
  child.stderr.on("data", (chunk) => {
    pending += chunk.toString("utf8");
    let end;
    while ((end = pending.indexOf("\n")) >= 0) {
      log.push(pending.slice(0, end));
      pending = pending.slice(end + 1);
    }
  });
  const port = await new Promise((done, fail) => {
    let text = "";
    const timer = setTimeout(() => fail(new Error("python3 -m http.server did not start")), 15000);
    child.once("exit", (code) => fail(new Error(`python3 -m http.server exited (${code})`)));
    child.stdout.on("data", (chunk) => {
      text += chunk.toString("utf8");
      const found = /port (\d+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        done(Number(found[1]));
      }
    });
  });
  return {
    url: `http://127.0.0.1:${port}/${subPath}/`,
    // Every GET answered so far, as [path, status].
    Requests() {
      const requests = [];
      for (const line of log) {
        const found = /"GET (\S+) HTTP\/[\d.]+" (\d+)/.exec(line);
        if (found) requests.push([decodeURIComponent(found[1].split("?")[0]), Number(found[2])]);
      }
      return requests;
    },
    Close() {
      child.kill("SIGTERM");
      rmSync(root, { recursive: true, force: true });
    },
  };
}

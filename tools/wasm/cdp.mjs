// A headless Chromium driven over the DevTools protocol on a pipe (no port, no extra packages).
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export class Browser {
  static Launch(binary, extraFlags = []) {
    const profile = mkdtempSync(join(tmpdir(), "plushko-chromium-"));
    const flags = ["--headless", "--remote-debugging-pipe", `--user-data-dir=${profile}`, "--no-first-run",
                   "--no-default-browser-check", "--disable-extensions", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--mute-audio", "--window-size=540,960",
                   "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                   // Nothing but the loopback server is reachable: the game's probes of outside
                   // addresses fail at once instead of leaving the machine.
                   "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", ...extraFlags];
    // The sandbox needs user namespaces that root on CI does not get.
    if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
    const child = spawn(binary, [...flags, "about:blank"], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    return new Browser(child, profile);
  }

  constructor(child, profile) {
    this._child = child;
    this._profile = profile;
    this._next = 1;
    this._waiting = new Map();
    this._listeners = [];
    this._buffer = "";
    this.stderr = "";
    this.exited = new Promise((done) => child.once("exit", (code, signal) => done({ code, signal })));
    child.stderr.on("data", (chunk) => { this.stderr = (this.stderr + chunk).slice(-20000); });
    child.stdio[4].on("data", (chunk) => {
      this._buffer += chunk.toString("utf8");
      let end;
      while ((end = this._buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(this._buffer.slice(0, end));
        this._buffer = this._buffer.slice(end + 1);
        if (message.id && this._waiting.has(message.id)) {
          const { done, fail } = this._waiting.get(message.id);
          this._waiting.delete(message.id);
          if (message.error) fail(new Error(`${message.error.message} (${message.error.code})`));
          else done(message.result);
        } else if (message.method) {
          for (const listener of this._listeners) listener(message);
        }
      }
    });
    child.once("exit", () => {
      for (const { fail } of this._waiting.values()) fail(new Error("the browser exited"));
      this._waiting.clear();
    });
  }

  Send(method, params = {}, sessionId = undefined, timeoutMs = 30000) {
    const id = this._next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((done, fail) => {
      const timer = setTimeout(() => {
        this._waiting.delete(id);
        fail(new Error(`${method} got no answer in ${timeoutMs} ms`));
      }, timeoutMs);
      this._waiting.set(id, { done: (r) => { clearTimeout(timer); done(r); },
                              fail: (e) => { clearTimeout(timer); fail(e); } });
      this._child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  On(listener) { this._listeners.push(listener); }

  // A fresh page (tab) with its own session.
  async OpenPage() {
    const { targetId } = await this.Send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.Send("Target.attachToTarget", { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  async Close() {
    try { await this.Send("Browser.close", {}, undefined, 5000); } catch { this._child.kill("SIGKILL"); }
    const timer = setTimeout(() => this._child.kill("SIGKILL"), 5000);
    await this.exited;
    clearTimeout(timer);
    rmSync(this._profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, sessionId) {
    this._browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    browser.On((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === "Runtime.consoleAPICalled")
        this.console.push(m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" "));
      if (m.method === "Runtime.exceptionThrown")
        this.console.push("exception: " + (m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text));
    });
  }
  Send(method, params = {}, timeoutMs) { return this._browser.Send(method, params, this.sessionId, timeoutMs); }
  async Evaluate(expression, timeoutMs) {
    const { result, exceptionDetails } = await this.Send("Runtime.evaluate",
      { expression, returnByValue: true, awaitPromise: true }, timeoutMs);
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
    return result.value;
  }
}

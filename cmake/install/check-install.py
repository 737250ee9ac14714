#!/usr/bin/env python3
"""Installs the frameworks into a fresh prefix and builds against them as another project would.

  check-install.py --build B --source S example   the example app: configure, build, run headless
  check-install.py --build B --source S headers   every public header compiled alone; no
                                                  `using namespace` in any of them
"""
import argparse
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import threading
from pathlib import Path


def run(cmd, **kw):
    print("+", " ".join(str(c) for c in cmd), flush=True)
    return subprocess.run([str(c) for c in cmd], check=True, **kw)


def install(build, work):
    prefix = work / "prefix"
    run(["cmake", "--install", build, "--component", "sdk", "--prefix", prefix], stdout=subprocess.DEVNULL)
    if (prefix / "games").exists() or (prefix / "share" / "games").exists():
        sys.exit("the sdk component installed the game")
    return prefix


def configure(source, binary, prefix, build, build_type="Debug"):
    cache = {}
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        m = re.match(r"^(CMAKE_CXX_COMPILER|CMAKE_CXX_COMPILER_LAUNCHER|CMAKE_MAKE_PROGRAM):[A-Z]+=(.*)$", line)
        if m:
            cache[m.group(1)] = m.group(2)
    cmd = ["cmake", "-S", source, "-B", binary, "-G", "Ninja", f"-DCMAKE_BUILD_TYPE={build_type}",
           f"-DCMAKE_PREFIX_PATH={prefix}"]
    cmd += [f"-D{k}={v}" for k, v in cache.items() if v]
    run(cmd, stdout=subprocess.DEVNULL)
    jobs = os.environ.get("PLUSHKO_CHECK_JOBS", str(min(8, os.cpu_count() or 2)))
    run(["cmake", "--build", binary, "-j", jobs])


class Handler(http.server.BaseHTTPRequestHandler):
    remote = json.dumps({"counter_bonus": "7"}).encode()

    def do_GET(self):
        body = self.remote if self.path.startswith("/remote.json") else b"ok"
        self.send_response(200)
        self.send_header("Content-Type", "application/json" if body is self.remote else "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a run that ends mid-probe drops its connection


def check_example(source, build, work, prefix):
    binary = work / "examples"
    configure(source / "examples", binary, prefix, build)
    program = binary / "counter" / "plush_counter"
    server = QuietServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    data = work / "data"
    try:
        first = run([program, "--headless", "--demo", "--data-dir", data, "--probe", f"{base}/probe",
                     "--remote-config", f"{base}/remote.json"], capture_output=True, text=True, timeout=120)
        print(first.stdout, first.stderr)
        # Three taps, then a video paying the remote bonus (7, not the built-in 5).
        if "count 10, bonus 7, videos paid 1" not in first.stdout:
            sys.exit("the demo run did not count 3 taps and one video of 7")
        again = run([program, "--headless", "--frames", "5", "--data-dir", data, "--probe", f"{base}/probe"],
                    capture_output=True, text=True, timeout=60)
        if not again.stdout.startswith("count 10,"):
            sys.exit("the count was not kept in storage: " + again.stdout)
    finally:
        server.shutdown()
    check_pkg_config(source, build, work, prefix)
    events = (data / "analytics_service.jsonl").read_text() if (data / "analytics_service.jsonl").exists() else ""
    if "counter_bonus_paid" not in events:
        sys.exit("the paid bonus did not reach analytics")


def check_pkg_config(source, build, work, prefix):
    env = dict(os.environ, PKG_CONFIG_PATH=str(next(prefix.rglob("pkgconfig"))))
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "velvetine-audio"], env=env, check=True,
                           capture_output=True, text=True).stdout.split()
    program = work / "pkg-config-consumer"
    cache = (build / "CMakeCache.txt").read_text()
    compiler = re.search(r"^CMAKE_CXX_COMPILER:[A-Z]+=(.*)$", cache, re.M).group(1)
    run([compiler, source / "cmake" / "install" / "PkgConfigConsumer.cpp", "-o", program] + flags)
    for runs in (1, 2):  # the second run reads what the first stored
        out = run([program, work / "pkg-config-data"], capture_output=True, text=True, timeout=60).stdout
        if not out.startswith(f"runs {runs},"):
            sys.exit("the pkg-config consumer did not keep its value: " + out)


def check_headers(source, build, work, prefix):
    root = prefix / "include" / "velvetine"
    def code(path):  # the text without comments
        return re.sub(r"//[^\n]*|/\*.*?\*/", "", path.read_text(), flags=re.S)
    offenders = [str(h.relative_to(root)) for h in root.rglob("*.h") if re.search(r"\busing\s+namespace\b", code(h))]
    if offenders:
        sys.exit("`using namespace` in headers: " + ", ".join(offenders))
    # No debug information: only whether each header compiles matters.
    configure(source / "cmake" / "install" / "headers", work / "headers", prefix, build, "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("what", choices=["example", "headers"])
    args = parser.parse_args()
    args.build, args.source = args.build.resolve(), args.source.resolve()
    work = args.build / "install-check" / args.what
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    prefix = install(args.build, work)
    {"example": check_example, "headers": check_headers}[args.what](args.source, args.build, work, prefix)
    print(f"install check '{args.what}' passed")


if __name__ == "__main__":
    main()

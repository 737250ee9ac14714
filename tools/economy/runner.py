"""Plays each simulated player's sessions with the real game, one process per session."""
import datetime as dt
import fcntl
import http.server
import json
import math
import os
import resource
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

MARKER = ".plushko-economy"


class RunError(Exception):
    pass


class Loopback:
    """The ad network's server and the connection probe, on 127.0.0.1: the game sees the internet, so
    videos load (at the content's fill rate). The remote values stay the game's defaults, except that
    the promotion file is looked for here too (it is not there), so nothing leaves this machine."""

    def __init__(self):
        loopback = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path == "/":
                    status, body = 200, b"ok"
                elif self.path == "/remote-config.json":
                    status, body = 200, loopback.remote_values
                else:
                    status, body = 404, b"not here"
                self.send_response(status)
                self.send_header("Content-Type", "application/json" if status == 200 else "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            # Many games connect at once; a short backlog drops connections, and a dropped one is retried
            # only after a second, past the ad loads' timeouts: the run would depend on the machine's load.
            request_queue_size = 1024
            daemon_threads = True

            def handle_error(self, request, client_address):
                # The probe reads only the status and hangs up before the body: that is no error.
                if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
                    super().handle_error(request, client_address)

        self._server = Server(("127.0.0.1", 0), Handler)
        port = self._server.server_address[1]
        self.base = f"http://127.0.0.1:{port}"
        self.remote_values = json.dumps({"ConfigPromoURL": self.base + "/promo.json"}).encode()
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


def read_save(path):
    try:
        with open(path) as f:
            entries = json.load(f)
    except (OSError, ValueError):
        return {}
    return {k: v.get("value") for k, v in entries.items() if isinstance(v, dict)}


def clock_text(instant):
    return instant.strftime("%Y-%m-%dT%H:%M:%SZ")


USAGE = {"peakKiB": 0, "cpu": 0.0}
_usage_lock = threading.Lock()


def run_game(command, log, timeout):
    """One game process; its own peak memory and CPU time go into USAGE. Returns (exit status, timed out)."""
    proc = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    killed = []

    def kill():
        killed.append(True)
        proc.kill()

    timer = threading.Timer(timeout, kill)
    timer.start()
    try:
        _, status, usage = os.wait4(proc.pid, 0)
    finally:
        timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    with _usage_lock:
        USAGE["peakKiB"] = max(USAGE["peakKiB"], usage.ru_maxrss)
        USAGE["cpu"] += usage.ru_utime + usage.ru_stime
    return proc.returncode, bool(killed)


def play_player(binary, content, loopback, plan, model, folder, timeout, stopped=lambda: False):
    """Every session of one player in turn; returns one record per session."""
    data = folder / "data"
    reports = folder / "reports"
    data.mkdir(parents=True)
    reports.mkdir()
    records = []
    previous_end = None
    play_seconds = 0.0
    deepest = 0
    with open(folder / "game.log", "w") as log:
        for day_index, day in enumerate(plan.days):
            if not day.active:
                continue
            date = dt.datetime.combine(model.start_date + dt.timedelta(days=day_index), dt.time(),
                                       tzinfo=dt.timezone.utc)
            latest = date + dt.timedelta(hours=model.last_session_hour)
            start = date + dt.timedelta(hours=day.first_hour)
            for number, session in enumerate(day.sessions, start=1):
                if number > 1:
                    start = previous_end + dt.timedelta(minutes=session.gap_minutes)
                if previous_end is not None and start <= previous_end:
                    start = previous_end + dt.timedelta(minutes=1)
                # Whole seconds, as the command line takes them.
                start = start.replace(microsecond=0) + dt.timedelta(seconds=1)
                if start > latest:
                    break
                if stopped():
                    raise RunError("stopped")
                before = read_save(data / "plushko.es3")
                report_path = reports / f"day{day_index + 1}-session{number}.json"
                command = [
                    str(binary), "--headless", "--data-dir", str(data), "--seed", str(session.seed),
                    "--autoplay", str(session.dives), "--video-accept", f"{plan.video_accept:g}",
                    "--clock", clock_text(start), "--report", str(report_path), "--content", str(content),
                    "--probe", loopback.base + "/", "--remote-config", loopback.base + "/remote-config.json",
                ]
                log.write("$ " + " ".join(command) + "\n")
                log.flush()
                status, timed_out = run_game(command, log, timeout)
                if timed_out:
                    raise RunError(f"a session took longer than {timeout} s; see {folder / 'game.log'}")
                if status != 0:
                    raise RunError(f"the game ended with status {status}; see {folder / 'game.log'}")
                with open(report_path) as f:
                    report = json.load(f)
                after = read_save(data / "plushko.es3")
                seconds = float(report["seconds"])
                dives = [(play_seconds + d["seconds"], d["depth"]) for d in report.get("diveDepths", [])]
                deepest = max([deepest] + [d for _, d in dives])
                play_seconds += seconds
                previous_end = start + dt.timedelta(seconds=seconds)
                records.append({
                    "player": plan.index, "day": day_index + 1, "session": number, "clock": clock_text(start),
                    "accept": plan.video_accept, "seconds": seconds, "play_seconds": play_seconds,
                    "report": report, "before": before, "after": after, "dives": dives, "deepest": deepest,
                })
    return records


class Progress:
    """Players done and the time left, on stderr: a bar redrawn in place on a terminal, a line per tenth
    otherwise."""

    def __init__(self, total, label="players"):
        self.total = total
        self.label = label
        self.done = 0
        self.started = time.monotonic()
        self._tty = sys.stderr.isatty()
        self._lock = threading.Lock()
        self._shown_tenth = -1
        self.draw()

    def step(self):
        with self._lock:
            self.done += 1
            self.draw()

    def draw(self):
        elapsed = time.monotonic() - self.started
        left = elapsed / self.done * (self.total - self.done) if self.done else math.nan
        width = 30
        filled = width * self.done // max(self.total, 1)
        text = (f"[{'#' * filled}{'.' * (width - filled)}] {self.done}/{self.total} {self.label}  "
                f"{elapsed:5.0f} s  {'~%.0f s left' % left if self.done else 'estimating'}")
        if self._tty:
            sys.stderr.write("\r" + text + ("\n" if self.done == self.total else ""))
            sys.stderr.flush()
        else:
            tenth = 10 * self.done // max(self.total, 1)
            if tenth != self._shown_tenth:
                self._shown_tenth = tenth
                sys.stderr.write(text + "\n")
                sys.stderr.flush()


_locks = []


def prepare_out(out):
    players = out / "players"
    try:
        out.mkdir(parents=True, exist_ok=True)
        # A second run into the same folder would remove the data folders the first is playing.
        lock = open(out / ".plushko-economy.lock", "w")
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            lock.close()
            raise RunError(f"another run is writing into {out}") from None
        _locks.append(lock)
        if players.is_symlink() or (players.exists() and not (players / MARKER).is_file()):
            raise RunError(f"{players} exists and was not made by this tool; choose another --out")
        if players.exists():
            shutil.rmtree(players)
        players.mkdir()
        (players / MARKER).write_text("data folders of simulated players; replaced by the next run\n")
    except OSError as e:
        raise RunError(f"cannot prepare --out {out}: {e.strerror or e}") from None
    return players


def run_all(binary, runs, plans, model, out, jobs, timeout=600):
    """`runs` maps a tag ("A", "B") to a content file; every plan is played on each. Returns the records by
    tag, in player order, and the peak memory of one game process in MiB."""
    players_dir = out / "players"  # made by prepare_out
    loopback = Loopback()
    # The players with the most dives first, so that the last ones to finish are short.
    work = sorted([(tag, content, p) for p in plans for tag, content in runs.items()],
                  key=lambda item: -sum(s.dives for d in item[2].days if d.active for s in d.sessions))
    progress = Progress(len(work), "players" if len(runs) == 1 else "players of A and B")
    results = {tag: [None] * len(plans) for tag in runs}
    failure = []

    def one(item):
        tag, content, p = item
        if failure:
            return
        try:
            folder = players_dir / tag / f"p{p.index:03d}"
            results[tag][p.index] = play_player(binary, content, loopback, p, model, folder, timeout,
                                                lambda: bool(failure))
        except Exception as e:  # the first failure stops the others before their next player
            failure.append(e)
            raise
        progress.step()

    pool = ThreadPoolExecutor(max_workers=jobs)
    try:
        for f in [pool.submit(one, item) for item in work]:
            try:
                f.result()
            except Exception:
                pass
    except KeyboardInterrupt:
        # The games got the signal too and quit with their saves; no new session starts.
        failure.insert(0, RunError("interrupted"))
    finally:
        pool.shutdown(wait=True, cancel_futures=True)
        loopback.close()
    if failure:
        raise failure[0] if isinstance(failure[0], RunError) else RunError(str(failure[0]))
    own = resource.getrusage(resource.RUSAGE_SELF)
    return results, {"peakMiB": USAGE["peakKiB"] / 1024, "gameCpu": USAGE["cpu"],
                     "toolCpu": own.ru_utime + own.ru_stime}


def check_content(binary, content, scratch):
    """A content file the game refuses stops here, with the game's own messages."""
    scratch.mkdir(parents=True, exist_ok=True)
    r = subprocess.run([str(binary), "--headless", "--frames", "1", "--data-dir", str(scratch), "--content",
                        str(content)], capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120)
    shutil.rmtree(scratch, ignore_errors=True)
    if r.returncode != 0:
        lines = [line for line in (r.stderr + r.stdout).splitlines() if line.startswith("plushko:")]
        raise RunError(f"the game refuses {content}:\n  " + "\n  ".join(lines or [f"status {r.returncode}"]))


def cpu_count():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 2

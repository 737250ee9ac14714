#!/usr/bin/python3
"""tools/economy on a few short players, with the game binary given as the argument: the outputs exist
with their columns, a second run with the same seed is byte for byte the same, toys that pay less make
every player earn less, and bad input stops with a clear message."""
import csv
import json
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "economy" / "economy"
OUTPUTS = ["sessions.csv", "summary.json", "curves.png", "curves.svg", "report.html"]
MODEL = """
return_chance = [100]
sessions_per_day = [1]
dives_per_session = [3, 3]
video_accept = [50, 50]
"""

try:
    import matplotlib  # noqa: F401
    import numpy  # noqa: F401
except ImportError:
    print("SKIPPED: python3-matplotlib or python3-numpy is not installed (tools/deps.sh installs them)")
    sys.exit(77)


def run(*args):
    return subprocess.run([sys.executable, str(TOOL), *map(str, args)], capture_output=True, text=True,
                          timeout=600)


def main():
    binary = Path(sys.argv[1])
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="plushko-economy-test-") as tmp:
        tmp = Path(tmp)
        (tmp / "model.toml").write_text(MODEL)
        content = json.loads((ROOT / "assets/content/plushko.json").read_text())
        for toy in content["toys"]:
            toy["price"] = max(1, toy["price"] // 5)
        (tmp / "cheap.json").write_text(json.dumps(content))
        common = ["--players", 3, "--days", 2, "--model", tmp / "model.toml", "--binary", binary, "--jobs", 2,
                  "--seed", 11, "--compare", tmp / "cheap.json"]
        first = run(*common, "--out", tmp / "one")
        if first.returncode != 0:
            print(first.stderr)
            print("FAIL: the first run ended with status", first.returncode)
            return 1
        second = run(*common, "--out", tmp / "two")
        check(second.returncode == 0, f"the second run ended with status {second.returncode}: {second.stderr}")
        for name in OUTPUTS:
            a, b = tmp / "one" / name, tmp / "two" / name
            check(a.is_file() and a.stat().st_size > 0, f"{name} is missing or empty")
            check(a.is_file() and b.is_file() and a.read_bytes() == b.read_bytes(),
                  f"{name} differs between two runs with the same seed")
        check("players" in first.stderr, "no progress on stderr")

        with open(tmp / "one" / "sessions.csv") as f:
            rows = list(csv.DictReader(f))
        expected = ["run", "player", "day", "session", "clock", "play_minutes", "session_minutes", "dives",
                    "money_before", "money_after", "earned", "spent", "offline_taken", "daily_bonus_day",
                    "daily_bonus_type", "daily_bonus_amount", "videos_watched", "interstitials", "revive_offers",
                    "revives", "depth_level", "toys_level", "offline_level", "deepest_dive",
                    "collection_entries", "streak", "video_accept"]
        check(rows and list(rows[0]) == expected, f"columns: {list(rows[0]) if rows else None}")
        for tag in "AB":
            mine = [r for r in rows if r["run"] == tag]
            check({(r["player"], r["day"]) for r in mine} == {(str(p), str(d)) for p in range(3) for d in (1, 2)},
                  f"run {tag}: not every player played both days")
            check(all(r["dives"] == "3" for r in mine), f"run {tag}: a session did not play its 3 dives")
            for p in range(3):
                days = [r for r in mine if r["player"] == str(p)]
                # The second day continues the first: the balance carries over and the streak grows.
                check(days[0]["money_before"] == "0" and days[1]["money_before"] == days[0]["money_after"],
                      f"run {tag} player {p}: money does not carry from one session to the next")
                check(days[0]["daily_bonus_day"] == "1" and days[-1]["streak"] == "2",
                      f"run {tag} player {p}: the daily bonus streak is not 1 then 2")
        earned = {(r["run"], r["player"]): 0 for r in rows}
        for r in rows:
            earned[(r["run"], r["player"])] += int(r["earned"])
        for p in range(3):
            check(earned[("B", str(p))] < earned[("A", str(p))],
                  f"player {p} earned {earned[('B', str(p))]} with cheaper toys, {earned[('A', str(p))]} without")

        summary = json.loads((tmp / "one" / "summary.json").read_text())
        for key in ["milestones", "levelsAtEndOfDay", "moneyPerMinute", "revive", "dailyBonusStreak", "compare"]:
            check(key in summary, f"summary.json has no {key}")
        check([m["milestone"] for m in summary.get("compare", {}).get("milestones", [])] == ["100m", "250m", "500m"],
              "the comparison table does not list the three milestones")
        check(summary.get("dailyBonusStreak", {}).get("p50") == 2, "the median streak over two days is not 2")
        html = (tmp / "one" / "report.html").read_text()
        check('src="curves.svg"' in html and "cheap.json" in html, "report.html lacks the curves or B's name")

        # Bad input: a clear line and no run.
        (tmp / "typo.toml").write_text("sesions_per_day = [1]\n")
        broken = dict(content)
        broken["toys"] = []
        (tmp / "broken.json").write_text(json.dumps(broken))
        for args, status, text in [
            (["--players", 0, "--days", 1], 2, "--players"),
            (["--players", 1, "--days", 1, "--model", tmp / "typo.toml"], 2, "sesions_per_day"),
            (["--players", 1, "--days", 1, "--content", tmp / "broken.json"], 1, "needs at least one toy kind"),
        ]:
            r = run(*args, "--out", tmp / "bad", "--binary", binary)
            check(r.returncode == status and text in r.stderr,
                  f"{args}: status {r.returncode}, stderr: {r.stderr.strip()[-300:]}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

"""report.html: the curves, the summary and the content's key numbers on one page."""
import html
import json


def _fmt(v, unit=""):
    if v is None:
        return "beyond the run"
    if isinstance(v, float):
        v = f"{v:.1f}" if abs(v) < 1000 else f"{v:,.0f}"
    return f"{v}{unit}"


def _spread(entry, unit=""):
    return f"{_fmt(entry['p50'], unit)} <span class=dim>({_fmt(entry['p10'], unit)} – {_fmt(entry['p90'], unit)})</span>"


def _table(head, rows):
    out = ["<table><tr>" + "".join(f"<th>{html.escape(str(h))}</th>" for h in head) + "</tr>"]
    for r in rows:
        out.append("<tr>" + "".join(f"<td>{c}</td>" for c in r) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def _summary(s, title):
    parts = [f"<h3>{html.escape(title)}</h3>"]
    parts.append(_table(["milestone", "play minutes to reach it: median (10 % – 90 %)", "players who reached it"],
                        [[k, _spread(v, " min"), f"{v['reached'] * 100:.0f} %"] for k, v in s["milestones"].items()]))
    rows = []
    for day, lines in s["levelsAtEndOfDay"].items():
        rows.append([day, *(_spread(lines[line]) for line in ("depth", "toys", "offline")), lines["depth"]["players"]])
    parts.append(_table(["upgrade levels at the end of", "depth", "toy count", "offline earnings", "players"], rows))
    parts.append(_table(["day", "money per minute of play", "active players"],
                        [[k, _spread(v), v["players"]] for k, v in s["moneyPerMinute"].items()]))
    streak = s["dailyBonusStreak"]
    parts.append(
        f"<p>Players who met a revive offer: {s['revive']['metShare'] * 100:.0f} %; who took one: "
        f"{s['revive']['tookShare'] * 100:.0f} %. Longest daily-bonus streak: {_spread(streak)} days. "
        f"Play minutes over the whole run: {_spread(s['playMinutes'])}.</p>")
    return "\n".join(parts)


def _content(c, title):
    parts = [f"<h3>{html.escape(title)}</h3>"]
    parts.append(_table(["toy", "price", "depth range (m)"],
                        [[html.escape(t["name"]), t["price"], f"{t['minDepth']} – {t['maxDepth']}"]
                         for t in c.get("toys", [])]))
    parts.append(_table(["daily bonus day", "reward"],
                        [[d["day"], f"{d['amount']} {html.escape(d['type'])}"] for d in c.get("dailyBonus", [])]))
    numbers = [[f"chances.{k}", f"{v} %"] for k, v in c.get("chances", {}).items()]
    numbers += [[f"timings.{k}", f"{v} s"] for k, v in c.get("timings", {}).items()]
    for fmt in ("rewardedVideo", "interstitial"):
        f = c.get("ads", {}).get(fmt, {})
        if f:
            numbers.append([f"ads.{fmt}", f"fill {f.get('fillRate', '')}, load {f.get('loadSeconds', '')} s, "
                                          f"shown {f.get('adSeconds', '')} s"])
    numbers.append(["shaft.blockCount", c.get("shaft", {}).get("blockCount", "")])
    parts.append(_table(["setting", "value"], numbers))
    return "\n".join(parts)


def write(path, summary, contents, labels, model, comparison=None, b_summary=None):
    body = [f"<h1>Plushko economy: {summary['players']} players over {summary['days']} days</h1>",
            "<p>Each player is a data folder played by the game's own bot, session by session, with the game's "
            "clock set to each session's time. Curves: median line, 10–90 % band over the players who had played "
            "that far. Milestone minutes count a player who stopped before a milestone up to their last minute "
            "(Kaplan–Meier): they are the minutes of a player who keeps playing, whatever the retention.</p>",
            '<p><img src="curves.svg" alt="curves" width="100%"></p>']
    if comparison:
        body.append("<h2>Comparison</h2>")
        body.append(_table(["milestone", f"A: {html.escape(labels['A'])} (median min)",
                            f"B: {html.escape(labels['B'])} (median min)", "B / A", "reached A", "reached B"],
                           [[c["milestone"], _fmt(c["a"]), _fmt(c["b"]),
                             "–" if c["ratio"] is None else f"{c['ratio']:.2f}",
                             f"{c['reachedA'] * 100:.0f} %", f"{c['reachedB'] * 100:.0f} %"] for c in comparison]))
    body.append("<h2>Summary</h2>")
    body.append(_summary(summary, f"A: {labels['A']}" if comparison else labels["A"]))
    if b_summary:
        body.append(_summary(b_summary, f"B: {labels['B']}"))
    body.append("<h2>Content</h2>")
    for tag, c in contents.items():
        body.append(_content(c, f"{tag}: {labels[tag]}" if comparison else labels[tag]))
    body.append("<h2>Player model</h2><pre>" + html.escape(json.dumps(model, indent=2)) + "</pre>")
    style = ("body{font-family:DejaVu Sans,sans-serif;max-width:1100px;margin:auto;padding:1em;color:#222}"
             "table{border-collapse:collapse;margin:0.6em 0}td,th{border:1px solid #ccc;padding:2px 8px;"
             "text-align:left}th{background:#f2f0f7}.dim{color:#777}")
    with open(path, "w") as f:
        f.write(f"<!doctype html>\n<html><head><meta charset=utf-8><title>Plushko economy</title>"
                f"<style>{style}</style></head><body>\n" + "\n".join(body) + "\n</body></html>\n")

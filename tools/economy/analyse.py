"""From the sessions' reports and saves to sessions.csv and summary.json."""
import csv
import math

MILESTONES = (100, 250, 500)
LEVEL_DAYS = (1, 3, 7)
COLUMNS = [
    "run", "player", "day", "session", "clock", "play_minutes", "session_minutes", "dives", "money_before",
    "money_after", "earned", "spent", "offline_taken", "daily_bonus_day", "daily_bonus_type",
    "daily_bonus_amount", "videos_watched", "interstitials", "revive_offers", "revives", "depth_level",
    "toys_level", "offline_level", "deepest_dive", "collection_entries", "streak", "video_accept",
]


def row(tag, r):
    report, before, after = r["report"], r["before"], r["after"]
    ledger = report.get("ledger", {})
    upgrades = report.get("upgrades") or {}
    daily = report.get("dailyBonusTaken") or []
    bonus = daily[-1] if daily else {"day": 0, "type": "", "amount": 0}
    return {
        "run": tag,
        "player": r["player"],
        "day": r["day"],
        "session": r["session"],
        "clock": r["clock"],
        "play_minutes": round(r["play_seconds"] / 60, 3),
        "session_minutes": round(r["seconds"] / 60, 3),
        "dives": report.get("divesFinished", 0),
        "money_before": before.get("Money", 0),
        "money_after": report.get("money", after.get("Money", 0)),
        "earned": ledger.get("earned", 0),
        "spent": ledger.get("spent", 0),
        "offline_taken": report.get("offlineTaken", 0),
        "daily_bonus_day": bonus["day"],
        "daily_bonus_type": bonus["type"],
        "daily_bonus_amount": bonus["amount"],
        "videos_watched": report.get("rewardedVideosRewarded", 0),
        "interstitials": report.get("interstitialsShown", 0),
        "revive_offers": report.get("screensShown", {}).get("ReviveUI", 0),
        "revives": report.get("revives", 0),
        "depth_level": upgrades.get("depth", after.get("DepthUpgrade", 1)),
        "toys_level": upgrades.get("toys", after.get("FishCountUpgrade", 1)),
        "offline_level": upgrades.get("offline", after.get("OfflineEarningUpgrade", 1)),
        "deepest_dive": r["deepest"],
        "collection_entries": after.get("opened_toys", 0),
        "streak": after.get("ConsecutiveDays", 0),
        "video_accept": r["accept"],
    }


def write_csv(path, rows_by_tag):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        w.writeheader()
        for rows in rows_by_tag.values():
            w.writerows(rows)


def percentile(values, q):
    """Linear between neighbours, as numpy's default; None where the answer lies among players who never
    got there (infinite values)."""
    if not values:
        return None
    v = sorted(values)
    at = (len(v) - 1) * q / 100
    lo, hi = math.floor(at), math.ceil(at)
    if math.isinf(v[lo]) or math.isinf(v[hi]):
        return None
    return round(v[lo] + (v[hi] - v[lo]) * (at - lo), 3)


def spread(values):
    return {"p10": percentile(values, 10), "p50": percentile(values, 50), "p90": percentile(values, 90),
            "players": len(values)}


def minutes_to(records, depth):
    for seconds, d in (x for r in records for x in r["dives"]):
        if d >= depth:
            return seconds / 60
    return math.inf


def reach_quantiles(events):
    """Play minutes by which 10, 50 and 90 % of players reach a milestone, counting a player who stopped
    before reaching it up to their last minute of play (Kaplan-Meier): the figures are those of a player
    who keeps playing, not of how many gave up. None where the players who played that long are too few
    to say. `events` holds (minutes, reached) per player."""
    at_risk = len(events)
    reached_share = 0.0
    out = {10: None, 50: None, 90: None}
    # At equal minutes a reach counts before a departure, as the player was still there.
    for minutes, reached in sorted(events, key=lambda e: (e[0], not e[1])):
        if reached:
            reached_share += (1 - reached_share) / at_risk
            for q in out:
                if out[q] is None and reached_share >= q / 100 - 1e-9:
                    out[q] = round(minutes, 3)
        at_risk -= 1
    return out


def summarise(records_by_player, rows_by_player, days):
    players = len(records_by_player)
    s = {"players": players, "days": days}
    s["activePlayers"] = [sum(1 for rows in rows_by_player if any(x["day"] == d for x in rows))
                          for d in range(1, days + 1)]
    s["milestones"] = {}
    for depth in MILESTONES:
        events = []
        for records in records_by_player:
            t = minutes_to(records, depth)
            events.append((t, True) if not math.isinf(t) else (records[-1]["play_seconds"] / 60 if records else 0, False))
        q = reach_quantiles(events)
        s["milestones"][f"{depth}m"] = {
            "p10": q[10], "p50": q[50], "p90": q[90], "players": players,
            "reached": round(sum(1 for _, r in events if r) / max(players, 1), 3)}
    s["levelsAtEndOfDay"] = {}
    for day in LEVEL_DAYS:
        if day > days:
            continue
        last = [[x for x in rows if x["day"] == day][-1:] for rows in rows_by_player]
        last = [x[0] for x in last if x]
        s["levelsAtEndOfDay"][f"day{day}"] = {
            line: spread([x[f"{line}_level"] for x in last]) for line in ("depth", "toys", "offline")}
    s["moneyPerMinute"] = {}
    for day in range(1, days + 1):
        rates = []
        for rows in rows_by_player:
            today = [x for x in rows if x["day"] == day]
            minutes = sum(x["session_minutes"] for x in today)
            if minutes > 0:
                rates.append(sum(x["earned"] for x in today) / minutes)
        s["moneyPerMinute"][f"day{day}"] = spread(rates)
    met = sum(1 for rows in rows_by_player if any(x["revive_offers"] > 0 for x in rows))
    took = sum(1 for rows in rows_by_player if any(x["revives"] > 0 for x in rows))
    s["revive"] = {"metShare": round(met / max(players, 1), 3), "tookShare": round(took / max(players, 1), 3)}
    streaks = [max([x["streak"] for x in rows] or [0]) for rows in rows_by_player]
    s["dailyBonusStreak"] = spread(streaks)
    s["dailyBonusStreak"]["share"] = {str(n): round(sum(1 for k in streaks if k == n) / max(players, 1), 3)
                                      for n in sorted(set(streaks))}
    s["playMinutes"] = spread([rows[-1]["play_minutes"] if rows else 0 for rows in rows_by_player])
    return s


def compare(a, b):
    table = []
    for key in a["milestones"]:
        ta, tb = a["milestones"][key]["p50"], b["milestones"][key]["p50"]
        table.append({"milestone": key, "a": ta, "b": tb,
                      "ratio": round(tb / ta, 3) if ta and tb is not None else None,
                      "reachedA": a["milestones"][key]["reached"], "reachedB": b["milestones"][key]["reached"]})
    return table

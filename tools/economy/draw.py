"""curves.png and curves.svg: median and 10-90 % band of each figure against play minutes and days."""
import math

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

COLOURS = {"A": "#3566c8", "B": "#e0701b"}
FIGURES = [
    ("money_after", "money (balance)"),
    ("depth_level", "depth level"),
    ("toys_level", "toy count level"),
    ("offline_level", "offline earnings level"),
    ("deepest_dive", "deepest dive (m)"),
    ("rate", "earnings per minute of play"),
]


def _with_rate(rows):
    for x in rows:
        x = dict(x)
        x["rate"] = x["earned"] / x["session_minutes"] if x["session_minutes"] > 0 else math.nan
        yield x


def _bands(samples):
    """Percentiles per column of a players x points array; NaN marks a player without a value there.
    Points held by fewer than a tenth of the players (at least 3) are left out, so that the ends of the
    curves do not follow a handful of players."""
    counts = np.sum(~np.isnan(samples), axis=0)
    keep = counts >= min(max(3, samples.shape[0] // 10), samples.shape[0])
    out = np.full((3, samples.shape[1]), np.nan)
    if keep.any():
        out[:, keep] = np.nanpercentile(samples[:, keep], [10, 50, 90], axis=0)
    return out


def _against_minutes(rows_by_player, key, grid):
    samples = np.full((len(rows_by_player), len(grid)), np.nan)
    for i, rows in enumerate(rows_by_player):
        rows = list(_with_rate(rows))
        if not rows:
            continue
        ends = np.array([x["play_minutes"] for x in rows])
        values = np.array([x[key] for x in rows], dtype=float)
        # The figure after the last session that had ended by then; nothing past the player's last one.
        at = np.searchsorted(ends, grid, side="right") - 1
        valid = (at >= 0) & (grid <= ends[-1])
        samples[i, valid] = values[at[valid]]
    return _bands(samples)


def _against_days(rows_by_player, key, days):
    samples = np.full((len(rows_by_player), days), np.nan)
    for i, rows in enumerate(rows_by_player):
        for x in _with_rate(rows):
            if key == "rate":
                continue
            samples[i, x["day"] - 1] = x[key]
        if key == "rate":
            for d in range(1, days + 1):
                today = [x for x in rows if x["day"] == d]
                minutes = sum(x["session_minutes"] for x in today)
                if minutes > 0:
                    samples[i, d - 1] = sum(x["earned"] for x in today) / minutes
    return _bands(samples)


def draw(rows_by_tag, labels, days, png, svg):
    plt.rcParams.update({"svg.hashsalt": "plushko-economy", "font.size": 8, "font.family": "DejaVu Sans",
                         "path.simplify": False})
    longest = max((rows[-1]["play_minutes"] for runs in rows_by_tag.values() for rows in runs if rows),
                  default=1)
    grid = np.linspace(0, max(longest, 1), 200)
    fig, axes = plt.subplots(4, 3, figsize=(12, 13), constrained_layout=True)
    day_axis = np.arange(1, days + 1)
    for n, (key, title) in enumerate(FIGURES):
        top = axes[n // 3][n % 3]
        bottom = axes[2 + n // 3][n % 3]
        for tag, rows_by_player in rows_by_tag.items():
            colour = COLOURS[tag]
            bands = _against_minutes(rows_by_player, key, grid)
            top.fill_between(grid, bands[0], bands[2], color=colour, alpha=0.18, linewidth=0)
            top.plot(grid, bands[1], color=colour, linewidth=1.6, label=labels[tag])
            bands = _against_days(rows_by_player, key, days)
            bottom.fill_between(day_axis, bands[0], bands[2], color=colour, alpha=0.18, linewidth=0)
            bottom.plot(day_axis, bands[1], color=colour, linewidth=1.6, marker="o", markersize=3,
                        label=labels[tag])
        top.set_title(title + " against play minutes")
        top.set_xlabel("play minutes")
        bottom.set_title(title + " at the end of each day")
        bottom.set_xlabel("day")
        bottom.set_xticks(day_axis)
        for ax in (top, bottom):
            ax.grid(True, color="#dddddd", linewidth=0.5)
            ax.set_ylim(bottom=0)
    axes[0][0].legend(loc="upper left", fontsize=7, title="median, 10-90 % band", title_fontsize=7)
    fig.savefig(png, dpi=72, metadata={"Software": None})
    fig.savefig(svg, metadata={"Date": None, "Creator": None})
    plt.close(fig)

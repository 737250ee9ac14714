"""The player model: its file, its checks, and each player's week drawn from it."""
import datetime as dt
import math
import random
import tomllib
from dataclasses import dataclass, field
from pathlib import Path

DEFAULT_MODEL = Path(__file__).with_name("player-model.toml")


class ModelError(Exception):
    pass


def _pair(name, value, low, high, integer=False):
    kind = int if integer else (int, float)
    if (not isinstance(value, list) or len(value) != 2
            or any(isinstance(v, bool) or not isinstance(v, kind) for v in value)):
        raise ModelError(f"{name} must be a list of two {'whole ' if integer else ''}numbers")
    if not (low <= value[0] <= value[1] <= high):
        raise ModelError(f"{name} must be two numbers from {low} to {high}, the first not above the second")
    return value


def _number(name, value, low, high):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not (low <= value <= high):
        raise ModelError(f"{name} must be a number from {low} to {high}")
    return value


@dataclass
class Model:
    start_date: dt.date
    return_chance: list
    habit: float
    sessions_per_day: list
    dives_per_session: list
    first_session_hours: list
    gap_minutes: list
    last_session_hour: float
    video_accept: list
    source: dict = field(default_factory=dict)


def load(path=None):
    """The defaults, with the keys of `path` in their place."""
    with open(DEFAULT_MODEL, "rb") as f:
        values = tomllib.load(f)
    known = set(values)
    if path is not None:
        try:
            with open(path, "rb") as f:
                given = tomllib.load(f)
        except (OSError, tomllib.TOMLDecodeError) as e:
            raise ModelError(f"{path}: {e}") from None
        unknown = sorted(set(given) - known)
        if unknown:
            raise ModelError(f"{path}: unknown key(s) {', '.join(unknown)}; known: {', '.join(sorted(known))}")
        values.update(given)
    try:
        start = dt.date.fromisoformat(str(values["start_date"]))
    except ValueError:
        raise ModelError("start_date must be a date such as 2027-01-04") from None
    chance = values["return_chance"]
    if (not isinstance(chance, list) or not chance
            or any(isinstance(c, bool) or not isinstance(c, (int, float)) or not 0 <= c <= 100 for c in chance)):
        raise ModelError("return_chance must be a list of percentages from 0 to 100")
    weights = values["sessions_per_day"]
    if (not isinstance(weights, list) or not weights or len(weights) > 24
            or any(isinstance(w, bool) or not isinstance(w, (int, float)) or w < 0 for w in weights)
            or sum(weights) <= 0):
        raise ModelError("sessions_per_day must be 1 to 24 weights, none negative, not all 0")
    model = Model(
        start_date=start,
        return_chance=chance,
        habit=_number("habit", values["habit"], 0, 1),
        sessions_per_day=weights,
        dives_per_session=_pair("dives_per_session", values["dives_per_session"], 1, 500, integer=True),
        first_session_hours=_pair("first_session_hours", values["first_session_hours"], 0, 24),
        gap_minutes=_pair("gap_minutes", values["gap_minutes"], 1, 1440),
        last_session_hour=_number("last_session_hour", values["last_session_hour"], 0, 24),
        video_accept=_pair("video_accept", values["video_accept"], 0, 100),
    )
    if model.first_session_hours[0] > model.last_session_hour:
        raise ModelError("first_session_hours must start before last_session_hour")
    model.source = {k: (str(v) if isinstance(v, dt.date) else v) for k, v in values.items()}
    return model


@dataclass
class SessionPlan:
    dives: int
    gap_minutes: float  # after the previous session's end; the day's first uses the start hour
    seed: int


@dataclass
class DayPlan:
    active: bool
    first_hour: float
    sessions: list


@dataclass
class PlayerPlan:
    index: int
    video_accept: float
    days: list


def plan(model, seed, index, days):
    """One player's week. Every day draws the same values whether played or not, so a change of one
    number of the model moves only what it concerns."""
    rng = random.Random(f"plushko-economy:{seed}:{index}")
    habit_draw = rng.random()
    accept = round(rng.uniform(*model.video_accept), 1)
    counts = list(range(1, len(model.sessions_per_day) + 1))
    lo, hi = math.log(model.gap_minutes[0]), math.log(model.gap_minutes[1])
    out = []
    for day in range(days):
        own = rng.random() < model.habit
        coin = rng.random()
        if day == 0:
            active = True
        else:
            chance = model.return_chance[min(day - 1, len(model.return_chance) - 1)] / 100
            active = (habit_draw if own else coin) < chance
        n = rng.choices(counts, weights=model.sessions_per_day)[0]
        first = rng.uniform(*model.first_session_hours)
        sessions = []
        for i in range(max(counts)):
            s = SessionPlan(dives=rng.randint(*model.dives_per_session),
                            gap_minutes=math.exp(rng.uniform(lo, hi)),
                            seed=rng.getrandbits(62))
            if i < n:
                sessions.append(s)
        out.append(DayPlan(active=active, first_hour=first, sessions=sessions))
    return PlayerPlan(index=index, video_accept=accept, days=out)

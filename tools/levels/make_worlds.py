#!/usr/bin/env python3
"""Writes the built-in worlds, song first: per level it composes the song as
notes (assets/levels/worlds/<level>/song.json, rendered at build time) and
charts the level to it, so every floor is reached on a note the player hears.
Beside the level files go the index (assets/levels/worlds/worlds.json: holds,
scenery and set pieces on floors, placed by tools/levels/stage.json) and the
texts of every world and level in all languages
(assets/text/TranslationsWorlds.tsv, from tools/levels/texts.tsv).

    python3 tools/levels/make_worlds.py            # write everything
    python3 tools/levels/make_worlds.py --report   # one line of figures a level

The same files come out on every run (a fixed seed per level).

A level is a run of sections (intro, build, main, break, climax, ending) of
bars; each bar of the chart is a rhythm cell of the ideas the player has met
so far, under a speed multiplier. The time from one press to the next sets
the angle the planet turns, so the path is the rhythm drawn out; where a cell
would lay the path over itself another cell is tried, and the song's melody
is then written on the presses.
"""
import json
import os
import random
import sys
from fractions import Fraction as F

sys.dont_write_bytecode = True  # the modules beside this script leave no caches in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chart  # noqa: E402
import compose  # noqa: E402
from worlds import CELLS, HOLD_IDEA, MAIN, MIN_GAP, PREFER_RELATIVE, STYLES, TWIRLS, WORLDS, ideas_of  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "levels", "worlds")
TEXT = os.path.join(ROOT, "assets", "text", "TranslationsWorlds.tsv")
HERE = os.path.dirname(os.path.abspath(__file__))
LANGS = ["English", "Korean", "ChineseSimplified", "ChineseTraditional", "Spanish", "Portuguese", "Japanese",
         "Polish", "Russian", "Romanian", "Vietnamese", "French"]
COUNTDOWN = 4
PRE_BARS = 2  # music before the first press: the countdown falls in the second bar


def level_names(key, count):
    return [f"{key}-{n}" for n in range(1, count)] + [f"{key}-X"]


def world_of(key):
    return next(w for w in WORLDS if w[0] == key)


# The shortest press gap each main world turned out to have, filled as the
# main worlds are built (they come first): an extra world asks for nothing
# faster than the world it opens after.
BUILT_MIN_GAP = {}


def gate_min_gap(key):
    w = world_of(key)
    return BUILT_MIN_GAP[w[7]] + 0.0005 if w[7] else MIN_GAP[key]


def sections_for(boss, progress, rng):
    """(kind, bars) of a level; bosses are longest and end on a climax."""
    if boss:
        return [("intro", 4), ("build", 4), ("main", 8), ("break", 4), ("build", 2), ("main", 8), ("climax", 8),
                ("ending", 2)]
    main = 4 + 2 * round(2 * progress)
    return [("intro", 2 + 2 * (progress < 0.4)), ("build", 2 + 2 * rng.randrange(2)), ("main", main),
            ("break", 2), ("main", main + (2 if progress > 0.6 else 0)), ("ending", 2)]


def cell_ok(cell, bpm, min_gap, hold_ok):
    m, durs = cell
    for d in durs:
        if d == "!":
            continue
        hold = isinstance(d, tuple)
        d = d[1] if hold else d
        if hold and (not hold_ok or m != 1):
            return False
        turn = 180 * d * m
        assert 0 < turn < 360, (cell, turn)
        if float(d) * 60 / bpm < min_gap - 1e-9:
            return False
    return True


def cell_density(cell):
    return sum(1 for d in cell[1] if d != "!") / float(sum(F(d[1] + 2) if isinstance(d, tuple) else d
                                                         for d in cell[1] if d != "!"))


# Presses a second a level aims at, by section, against the level's rate.
SECTION_RATE = {"intro": 0.6, "build": 0.85, "main": 1.0, "break": 0.5, "climax": 1.15, "ending": 0.7}


def press_rate(key, progress):
    """The press rate a level aims at: it rises through the main worlds and
    within each to its boss; an extra world stays under the world it opens
    after."""
    gate = world_of(key)[7]
    i = MAIN.index(gate or key)
    # The speed worlds' double-time runs are dense on their own.
    rate = (1.5 + 0.25 * i + 0.5 * progress) * {"speed": 0.85, "quad": 0.6, "relative": 1.12}.get(WORLDS[i][4], 1.0)
    return rate * 0.6 if gate else rate


def plan_bars(key, li, count, bpm, rng):
    """The bars of a level: section, tempo, speed multiplier and the cells the
    layout may choose from (first choice first)."""
    boss = li == count - 1
    progress = li / max(1, count - 1)
    ideas = ideas_of(key)
    own = world_of(key)[4]
    min_gap = gate_min_gap(key)
    aim = world_of(key)[3]
    if boss and aim > 0:
        # A speed trial plays the boss level faster: a person must still make it.
        min_gap = max(min_gap, 0.078 * aim)
    holds = HOLD_IDEA in ideas
    old = [c for i in ideas[:-1] for c in CELLS[i]]
    new = CELLS[own]
    basic = CELLS["corners"]
    style = STYLES[key]
    progs = style["progs"]
    main_prog = progs[li % len(progs)]
    target = press_rate(key, progress)
    bars = []
    for kind, n in sections_for(boss, progress, rng):
        # Tempo of the section: the tempo world moves the song itself.
        sbpm = bpm
        if own == "tempo" and kind in ("main", "climax"):
            sbpm = bpm + (14 if len([b for b in bars if b["section"] == "main"]) else -12)
        elif own == "tempo" and kind == "break":
            sbpm = bpm - 20
        prog = main_prog if kind in ("main", "climax", "ending") else progs[(li + 1 + len(bars)) % len(progs)]
        for b in range(n):
            if kind == "intro":
                pool, share = (basic[:1] if b < 2 else basic), 0.0
            elif kind == "build":
                pool, share = old or basic, 0.25 + 0.2 * progress
            elif kind == "break":
                pool, share = old or basic, 0.15
            elif kind == "ending":
                pool, share = basic[:1] if b == n - 1 else (old or basic), 0.0 if b == n - 1 else 0.3
            else:
                pool, share = old or basic, 0.45 + 0.35 * progress + (0.1 if kind == "climax" else 0)
            hold_ok = holds and kind in ("break", "build", "main")
            # Half time belongs to the breaks and build-ups, double time to the rest.
            fits = lambda c: cell_ok(c, sbpm, min_gap, hold_ok) and \
                (c[0] >= 1 or kind in ("break", "build")) and (c[0] <= 1 or kind != "break")
            cands = [c for c in pool if fits(c)]
            news = [c for c in new if fits(c)] if kind != "intro" else []
            # Cells near the level's press rate come first; the world's own
            # idea is favoured more the further into the world.
            want = target * SECTION_RATE[kind] * 60.0 / sbpm

            def weight(c, bonus):
                return bonus / (0.08 + abs(cell_density(c) - want)) * rng.uniform(0.7, 1.3)
            bonus = 1.0 + 3 * share * (0.3 + 0.7 * progress)
            ordered = sorted([(weight(c, 1.0), c) for c in cands] + [(weight(c, bonus), c) for c in news],
                             key=lambda wc: -wc[0])
            ordered = [c for _, c in ordered]
            # Each main section opens on the world's own idea (a main world's
            # boss level comes back to it every other phrase), and each break
            # of a world with holds holds a long note.
            if kind in ("main", "climax") and (b == 0 or (boss and key in MAIN and b % 4 == 0)) and news:
                ordered = sorted(news, key=lambda c: -weight(c, 1.0)) + [c for c in ordered if c not in news]
            # The world that brings holds in holds at the start of its build-ups too.
            if hold_ok and b == 0 and (kind == "break" or (kind == "build" and own == HOLD_IDEA)):
                held = [c for c in ordered if any(isinstance(d, tuple) for d in c[1])]
                ordered = held + [c for c in ordered if c not in held]
            if not ordered:
                ordered = [basic[0]]
            degree = prog[b % len(prog)] if kind != "ending" or b < n - 1 else 0
            # Twirls and runs at another speed begin where a phrase (two bars) begins.
            bars.append({"section": kind, "bpm": sbpm, "degree": degree, "cells": ordered, "phrase": b % 2 == 0,
                         "twirl": (TWIRLS in ideas) and kind not in ("intro", "ending") and b % 2 == 0 and
                         rng.random() < (0.6 if own == TWIRLS else 0.35)})
    return bars


class Boxed(Exception):
    """No choice of cells lays the level without the path running over itself."""


def lay(bars, bpm, prefer):
    """Chooses each bar's cell and lays the path: the letters, the events and
    holds on floors, and the presses (floor, bar, beat in bar, duration)."""
    path = chart.Path()
    path.step("R", 90.0)  # floor 0 turns straight on to floor 1: the countdown's last beat
    state = {"ccw": False, "speed": F(1), "bpm": bpm}
    choice = [0] * len(bars)
    stack = []  # per bar: (path mark, presses, events, holds, state)
    presses, events, holds = [], [], {}
    i = 0
    tries = 0
    while i < len(bars):
        bar = bars[i]
        stack.append((path.mark(), len(presses), len(events), dict(holds), dict(state)))
        ok = False
        options = [(c, tw) for c in bar["cells"] for tw in ((True, False) if bar["twirl"] else (False,))]
        while choice[i] < len(options):
            cell, twirl = options[choice[i]]
            choice[i] += 1
            tries += 1
            if try_bar(path, bar, cell, twirl, i, presses, events, holds, state, prefer):
                ok = True
                break
            mark, np_, ne, h, st = stack[-1]
            path.back_to(mark)
            del presses[np_:]
            del events[ne:]
            holds.clear(), holds.update(h)
            state.clear(), state.update(st)
        if ok:
            i += 1
            continue
        stack.pop()
        if i == 0 or tries > 20000:
            raise Boxed()
        choice[i] = 0
        i -= 1
        mark, np_, ne, h, st = stack.pop()
        path.back_to(mark)
        del presses[np_:]
        del events[ne:]
        holds.clear(), holds.update(h)
        state.clear(), state.update(st)
    # The last press: the portal floor, on the downbeat after the chart.
    presses.append({"floor": len(path.pos) - 1, "bar": len(bars), "beat": 0, "last": True})
    return path, presses, events, holds


def try_bar(path, bar, cell, twirl, bi, presses, events, holds, state, prefer):
    m, durs = cell
    floor = len(path.pos) - 1
    # Mid-phrase, a run may only end (back to the level's speed), not begin.
    if not bar["phrase"] and bar["bpm"] == state["bpm"] and m not in (state["speed"], 1):
        return False
    if bar["bpm"] != state["bpm"]:
        events.append({"floor": floor, "eventType": "SetSpeed", "speedType": "Bpm",
                       "beatsPerMinute": bar["bpm"], "bpmMultiplier": 1})
        state["bpm"], state["speed"] = bar["bpm"], F(1)
    if m != state["speed"]:
        # The exact ratio: the game multiplies them up, and a rounded one
        # would drift the floors off the song's grid run after run.
        events.append({"floor": floor, "eventType": "SetSpeed", "speedType": "Multiplier",
                       "beatsPerMinute": bar["bpm"], "bpmMultiplier": float(F(m) / state["speed"])})
        state["speed"] = F(m)
    if twirl:
        events.append({"floor": floor, "eventType": "Twirl"})
        state["ccw"] = not state["ccw"]
    beat = F(0)
    spin = False
    for d in durs:
        if d == "!":
            if not path.midspin():
                return False
            spin = True
            continue
        hold = 0
        if isinstance(d, tuple):
            hold, d = 1, d[1]
        here = len(path.pos) - 1
        # A hold keeps its floor free of events, and of midspins beside it.
        if hold and (here < 10 or spin or any(e["floor"] == here for e in events)):
            return False
        if not path.turn(float(180 * d * m), state["ccw"], prefer):
            return False
        if hold:
            holds[here] = hold
        presses.append({"floor": here, "bar": bi, "beat": beat, "hold": hold, "dur": d + 2 * hold})
        beat += d + 2 * hold
        spin = False
    assert beat % 4 == 0, (cell, beat)
    return True


def bar_starts(bars, song_start):
    """File seconds at which each bar starts (and the one after the last)."""
    out, t = [], song_start
    for b in bars:
        out.append(t)
        t += 4 * 60.0 / b["bpm"]
    out.append(t)
    return out


def build_level(key, li, count, seed):
    w = world_of(key)
    boss = li == count - 1
    progress = li / max(1, count - 1)
    # Tempo eases from the world's first level to its boss.
    bpm = round(w[5] + (w[6] - w[5]) * (progress ** 1.4))
    rng = random.Random(seed)
    style = STYLES[key]
    bars = plan_bars(key, li, count, bpm, rng)
    prefer = PREFER_RELATIVE.get(w[4], "")
    path, presses, events, holds = lay(bars, bpm, prefer)
    # The chart's moments: where sections begin, and the downbeats of the main ones.
    moments = []
    for bi, bar in enumerate(bars):
        first = [p for p in presses if p["bar"] == bi]
        if not first:
            continue
        kind = bar["section"]
        if bi == 0 or bars[bi - 1]["section"] != kind:
            moments.append({"kind": "drop" if kind == "main" else kind, "floor": first[0]["floor"], "bar": bi})
        elif kind in ("main", "climax"):
            moments.append({"kind": "accent", "floor": first[0]["floor"], "bar": bi})
    # Checkpoints where the world has them: each section's first press after the opening.
    if w[2]:
        for mo in moments:
            if mo["kind"] in ("build", "main", "drop", "break", "climax") and 10 <= mo["floor"] < len(path.pos) - 6:
                events.append({"floor": mo["floor"], "eventType": "Checkpoint"})
    # The song: the pre-roll, the chart's bars, one bar of ending.
    crotchet = 60.0 / bpm
    offset_ms = round(300 + PRE_BARS * 4 * crotchet * 1000)
    song_start = offset_ms / 1000.0 - PRE_BARS * 4 * crotchet
    all_bars = [{"section": "pre", "bpm": bpm, "degree": bars[0]["degree"]}] * PRE_BARS + \
               [{k: b[k] for k in ("section", "bpm", "degree")} for b in bars] + \
               [{"section": "outro", "bpm": bars[-1]["bpm"], "degree": 0}]
    starts = bar_starts(all_bars, song_start)
    for b, s in zip(all_bars, starts):
        b["start"] = s
    # Floor times as the game works them out.
    n = len(path.pos)
    speeds, ccw = [1.0] * n, [False] * n
    by_floor = {}
    for e in events:
        by_floor.setdefault(e["floor"], []).append(e)
    sp, back = 1.0, False
    for k in range(n):
        for e in by_floor.get(k, []):
            if e["eventType"] == "SetSpeed":
                sp = e["beatsPerMinute"] / bpm if e["speedType"] == "Bpm" else sp * e["bpmMultiplier"]
            elif e["eventType"] == "Twirl":
                back = not back
        speeds[k], ccw[k] = sp, back
    letters = "".join(path.letters)
    clock, midspin = chart.floor_times(letters, speeds, ccw, bpm, COUNTDOWN, holds)
    file_times = [c + offset_ms / 1000.0 - crotchet * COUNTDOWN for c in clock]
    for p in presses:
        p["time"] = file_times[p["floor"]]
        ideal = all_bars[p["bar"] + PRE_BARS]["start"] + float(p["beat"]) * 60.0 / all_bars[p["bar"] + PRE_BARS]["bpm"]
        assert abs(ideal - p["time"]) < 2e-4, (key, li, p, ideal)
    for a, b in zip(presses, presses[1:]):
        a["length"] = b["time"] - a["time"]
    presses[-1]["length"] = 3 * 60.0 / all_bars[-1]["bpm"]
    for p in presses:
        p["bar"] += PRE_BARS
        p["beat"] = float(p["beat"])
        p.setdefault("hold", 0)
    return {"key": key, "bpm": bpm, "bars": all_bars, "presses": presses, "letters": letters, "events": events,
            "holds": holds, "moments": moments, "file_times": file_times, "midspin": midspin, "offset": offset_ms,
            "style": style, "boss": boss, "seed": seed, "speeds": speeds}


ALL_KEYS = [w[0] for w in WORLDS]


def place_stage(stage, key, li, count, lv):
    """Scenery and set pieces of a level, by the rules of stage.json."""
    look = stage["worlds"][key]
    boss = li == count - 1
    scenery = look["scenery"] + (look["bossScenery"] + stage["bossExtraScenery"] if boss else [])
    if boss:
        groups, order = look["bossGroups"], stage["placement"]["boss"]
    elif li == min(stage["levelGroupLevel"], count - 2):
        groups = [stage["ownLevelGroup"].get(key, stage["levelGroups"][ALL_KEYS.index(key) % len(stage["levelGroups"])])]
        order = stage["placement"]["level"]
    else:
        groups, order = [], []
    floors = len(lv["file_times"])
    taken = set(lv["holds"])
    used_moments = set()
    placed = []
    for gi, name in enumerate(groups):
        group = stage["groups"][name]
        kinds = order[gi % len(order):] + order[:gi % len(order)]
        # A group made for one kind of moment (a filter on a break) tries that kind first.
        made_for = stage.get("momentOf", {}).get(name)
        if made_for:
            kinds = [made_for] + [k for k in kinds if k != made_for]
        candidates = []
        for kind in kinds:
            candidates += [m["floor"] for m in lv["moments"] if m["kind"] == kind and m["floor"] not in used_moments]
        candidates += list(range(10, floors))
        for start in candidates:
            span = set()
            for off, piece in group:
                back, ahead = stage["reach"].get(piece, (0, 0))
                span.update(range(start + off - back, start + off + ahead + 1))
            if min(span) < 10 or max(span) > floors - 6 or span & taken:
                continue
            taken |= span
            used_moments.add(start)
            placed += [{"piece": piece, "floor": start + off} for off, piece in sorted(group)]
            break
    extra = []
    for source in (stage["events"], stage["worldEvents"].get(key, {})):
        for kind, actions in source.items():
            for m in lv["moments"]:
                if m["kind"] == kind and 0 < m["floor"] < floors - 1:
                    extra += [dict({"floor": m["floor"]}, **a) for a in actions]
    return scenery, sorted(placed, key=lambda p: (p["floor"], p["piece"])), extra



def read_texts():
    path = os.path.join(HERE, "texts.tsv")
    rows = {}
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        assert header == ["key"] + LANGS, header
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            rows[cells[0]] = cells[1:] + [""] * (len(LANGS) + 1 - len(cells))
    return rows


def settings_for(w, bpm, offset, title, desc):
    bg, track, track2, style = w[8]
    return {
        "version": 2, "artist": "Zentorra", "specialArtistType": "AuthorIsArtist", "artistPermission": "",
        "artistLinks": "", "song": title, "author": "Zentorra", "previewImage": "", "previewIcon": "",
        "previewIconColor": track, "previewSongStart": 10, "previewSongDuration": 10,
        "seizureWarning": "Disabled", "levelDesc": desc, "levelTags": f"world {w[0]}, {w[4]}",
        "difficulty": 1, "separateCountdownTime": "Enabled", "songFilename": "song.ogg", "bpm": bpm,
        "volume": 100, "offset": offset, "pitch": 100, "hitsound": "Kick", "hitsoundVolume": 100,
        "countdownTicks": COUNTDOWN, "trackColorType": "Single", "trackColor": track, "secondaryTrackColor": track2,
        "trackColorAnimDuration": 2, "trackColorPulse": "None", "trackPulseLength": 10, "trackStyle": style,
        "trackAnimation": "None", "beatsAhead": 3, "trackDisappearAnimation": "None", "beatsBehind": 4,
        "backgroundColor": bg, "bgImage": "", "bgImageColor": "ffffff", "parallax": [100, 100],
        "bgDisplayMode": "FitToScreen", "lockRot": "Disabled", "loopBG": "Disabled", "unscaledSize": 100,
        "relativeTo": "Player", "position": [0, 0], "rotation": 0, "zoom": 100, "bgVideo": "",
        "loopVideo": "Disabled", "vidOffset": 0, "floorIconOutlines": "Disabled", "stickToFloors": "Disabled",
        "planetEase": "Linear", "planetEaseParts": 1,
    }


def write_atomic(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def level_text(path_data, settings, actions):
    lines = ["{", '\t"pathData": ' + json.dumps(path_data) + ",", '\t"settings":', "\t{"]
    items = list(settings.items())
    for i, (k, v) in enumerate(items):
        lines.append(f"\t\t{json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}" + ("," if i + 1 < len(items) else ""))
    lines += ["\t},", '\t"actions":', "\t["]
    for i, a in enumerate(actions):
        lines.append("\t\t" + json.dumps(a) + ("," if i + 1 < len(actions) else ""))
    lines += ["\t]", "}", ""]
    return "\n".join(lines)


def song_text(song):
    head = {k: v for k, v in song.items() if k != "tracks"}
    out = json.dumps(head, ensure_ascii=False)[:-1] + ',\n "tracks": [\n'
    tracks = []
    for t in song["tracks"]:
        meta = {k: v for k, v in t.items() if k != "notes"}
        notes = ",\n  ".join(json.dumps(n, separators=(",", ":")) for n in t["notes"])
        tracks.append(" " + json.dumps(meta)[:-1] + ', "notes": [\n  ' + notes + "]}")
    return out + ",\n".join(tracks) + "\n ]\n}\n"


def figures(lv, aim=1.0):
    """The report's figures, from the floor times the game uses."""
    times = [t for k, t in enumerate(lv["file_times"]) if k >= 1 and not lv["midspin"][k]]
    gaps = [b - a for a, b in zip(times, times[1:])]
    seconds = times[-1] - times[0]
    twirls = sum(1 for e in lv["events"] if e["eventType"] == "Twirl")
    speed = sum(1 for e in lv["events"] if e["eventType"] == "SetSpeed")
    return {"bpm": lv["bpm"], "floors": len(lv["file_times"]), "seconds": seconds,
            "presses_per_s": len(times) / max(seconds, 1e-9), "min_gap_ms": min(gaps) * 1000 / aim,
            "holds": len(lv["holds"]), "twirls": twirls, "speed_changes": speed}


def build_all():
    levels = []
    for wi, w in enumerate(WORLDS):
        key, count = w[0], w[1]
        for li, name in enumerate(level_names(key, count)):
            seed = 7919 * (wi + 1) + 131 * li
            while True:
                try:
                    lv = build_level(key, li, count, seed)
                    break
                except Boxed:
                    seed += 1000
            lv["name"] = name
            lv["li"] = li
            lv["count"] = count
            levels.append(lv)
            if key in MAIN:
                gap = figures(lv)["min_gap_ms"] / 1000
                BUILT_MIN_GAP[key] = min(BUILT_MIN_GAP.get(key, gap), gap)
    return levels


def main(argv):
    texts = read_texts()
    levels = build_all()
    if "--report" in argv:
        for lv in levels:
            f = figures(lv)
            title = texts.get(lv["name"] + ".title", [""])[0]
            print(f"{lv['name']} bpm={f['bpm']} floors={f['floors']} seconds={f['seconds']:.1f} "
                  f"presses_per_s={f['presses_per_s']:.2f} min_gap_ms={f['min_gap_ms']:.0f} holds={f['holds']} "
                  f"twirls={f['twirls']} speed_changes={f['speed_changes']} title=\"{title}\"")
        return 0
    with open(os.path.join(HERE, "stage.json"), encoding="utf-8") as f:
        stage = json.load(f)
    index = {"levels": []}
    seen = set()
    for lv in levels:
        name, key = lv["name"], lv["key"]
        w = world_of(key)
        assert lv["letters"] not in seen, name
        seen.add(lv["letters"])
        title = texts[name + ".title"][0]
        desc = texts[name + ".description"][0]
        key_root = STYLES[key]["keys"][lv["li"] % len(STYLES[key]["keys"])]
        mode = STYLES[key]["modes"][(lv["li"] // 2) % len(STYLES[key]["modes"])]
        if lv["boss"]:
            mode = STYLES[key]["modes"][0]
        song = compose.compose({"style": lv["style"], "key": key_root, "mode": mode, "bars": lv["bars"],
                                "presses": lv["presses"], "boss": lv["boss"], "title": title}, lv["seed"])
        scenery, pieces, extra = place_stage(stage, key, lv["li"], lv["count"], lv)
        actions = sorted(lv["events"] + extra, key=lambda a: a["floor"])
        folder = os.path.join(OUT, name)
        os.makedirs(folder, exist_ok=True)
        write_atomic(os.path.join(folder, "main.qorvan"),
                     level_text(lv["letters"], settings_for(w, lv["bpm"], lv["offset"], title, desc), actions))
        write_atomic(os.path.join(folder, "song.json"), song_text(song))
        index["levels"].append({"name": name, "file": f"{name}/main.qorvan", "scenery": scenery,
                                "setPieces": pieces,
                                "holds": [{"floor": k, "length": v} for k, v in sorted(lv["holds"].items())]})
    write_atomic(os.path.join(OUT, "worlds.json"), json.dumps(index, indent=1) + "\n")
    lines = ["key\t" + "\t".join(LANGS)]
    for k, cells in texts.items():
        lines.append(k + "\t" + "\t".join(cells[:len(LANGS)]))
    write_atomic(TEXT, "\n".join(lines) + "\n")
    print(f"{len(levels)} levels written under {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Writes the built-in worlds: one level file per level of the world table
under assets/levels/worlds/<level>/main.qorvan, the index beside them with
what level files cannot carry (assets/levels/worlds/worlds.json: each level's
holds, scenery and set pieces on floors) and the English texts of every world
and level (assets/text/TranslationsWorlds.tsv). Then compose the songs to the
new floors (the song tool reads the holds from the index):

    python3 tools/levels/make_worlds.py
    build/tools/songs/zt_songs assets/levels/worlds

The same script always writes the same files (a fixed seed per level).

Every level is laid out from "cells": a few floors whose turns add up to
whole beats, so every cell starts on the beat and the song's grid stays with
the path. A world's cells are those of the worlds before it plus its own new
idea; the share of the new idea and the tempo rise level by level.
"""
import json
import math
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "levels", "worlds")
TEXT = os.path.join(ROOT, "assets", "text", "TranslationsWorlds.tsv")

# Absolute letters by direction, degrees counter-clockwise from screen-right.
LETTER_OF = {0: "R", 15: "p", 30: "J", 45: "E", 60: "T", 75: "o", 90: "U", 105: "q", 120: "G", 135: "Q",
             150: "H", 165: "W", 180: "L", 195: "x", 210: "N", 225: "Z", 240: "F", 255: "V", 270: "D",
             285: "Y", 300: "B", 315: "C", 330: "M", 345: "A"}
# Relative letters: the heading change they make (counter-clockwise degrees).
# A relative letter turns the planet by a fixed angle from its entry, so the
# heading changes by 180 minus that angle.
RELATIVE = {"5": 180 - 108, "6": 180 - 252, "7": 180 - 900 / 7, "8": 180 - (360 - 900 / 7),
            "9": 180 - 210, "h": 180 - 120, "j": 180 - 240, "t": 180 - 60, "y": 180 - 300}

# The world table's worlds in order: key, level count, checkpoints, idea,
# title of the world, description, tempo, look (background, track, second
# track colour, track style).
# Each world's look, by the pieces its levels name (builders in
# src/scenes/level_pieces.cpp): scenery through every level of the world,
# scenery of its boss level, and the groups of set pieces and landing effects
# its boss level places on floors. Every boss level also bursts into
# butterflies where the planet falls.
WORLD_LOOKS = {
    "1": (["floatingDiscs"], ["twinklingStars"], ["butterflies", "butterflies"]),
    "2": (["turningSquares"], ["blinkingDots"], ["diamonds", "pulses"]),
    "3": ([], ["spectrumBarsBlue"], ["bridge", "butterflies"]),
    "4": (["floatingDiscs"], ["twinklingStars"], ["watcher", "diamonds", "zoom"]),
    "5": (["turningSquares"], ["blinkingDots"], ["rat", "pillars"]),
    "6": (["pulsingRings"], ["spectrumBarsGold"], ["beam", "planetButterflies"]),
    "7": (["floatingDiscs"], ["twinklingStars"], ["bridge", "lamps", "zoom"]),
    "8": (["turningSquares"], ["blinkingDots"], ["watcher", "diamonds", "spins"]),
    "9": (["lanterns"], ["spectrumBarsBlue"], ["rat", "pulses"]),
    "10": (["floatingDiscs"], ["twinklingStars"], ["beam", "shakes", "zoom"]),
    "11": (["turningSquares"], ["blinkingDots"], ["butterflies", "planetButterflies", "bridge"]),
    "12": (["pulsingRings"], ["spectrumBarsGold"], ["diamonds", "jerks"]),
    "B": (["optionsWindows", "optionsCaption"], ["spectrumBarsBlue"], ["options", "rat", "optionsFinale"]),
    "XF": (["floatingDiscs"], ["twinklingStars"], ["watcher", "zoom", "spins"]),
    "XO": (["turningSquares"], ["blinkingDots"], ["beam", "pillars"]),
    "XC": (["pulsingRings"], ["spectrumBarsGold"], ["jerks", "shakes", "diamonds"]),
    "XH": (["lanterns"], ["twinklingStars"], ["butterflies", "rat", "lamps"]),
    "PA": (["turningSquares"], ["blinkingDots"], ["diamonds", "pulses", "diamonds"]),
    "XT": (["lanterns"], ["spectrumBarsBlue"], ["beam", "watcher", "bridge"]),
    "XR": (["floatingDiscs"], ["spectrumBarsGold"], ["diamonds", "butterflies", "bridge", "rat", "jerks"]),
}
# A level partway through each world has one light group of its own (the
# world of the options look, its own pieces).
LEVEL_GROUPS = ["lamps", "pillars", "pulses", "spins"]
OWN_LEVEL_GROUP = {"B": "options"}

# A group: pieces at floors counted from where it starts.
GROUPS = {
    "butterflies": [(0, "butterflyRing")],
    "planetButterflies": [(0, "planetButterflies")],
    "diamonds": [(0, "diamondBurst")],
    "watcher": [(0, "watcherWakes")],
    "rat": [(0, "ratSwallows"), (6, "ratSwallows"), (10, "ratPhase"), (14, "ratSwallows")],
    "bridge": [(0, "lightBridge"), (14, "bridgeFades")],
    "beam": [(0, "tractorBeam")],
    "jerks": [(0, "cameraJerk"), (1, "cameraJerk"), (2, "cameraJerk"), (3, "cameraJerk"), (4, "cameraRestore")],
    "zoom": [(0, "cameraZoomIn"), (16, "cameraZoomBack")],
    "lamps": [(2 * i, "lampFlash") for i in range(6)],
    "pillars": [(i, "pillarRise") for i in range(6)],
    "pulses": [(4 * i, "cameraPulse") for i in range(5)],
    "shakes": [(8 * i, "cameraShake") for i in range(3)],
    "spins": [(3 * i, "diamondSpin") for i in range(4)],
    # The caption names every other turn ahead; icons and shapes change by turns.
    "options": [(2 * i, "optionsAngle") for i in range(12)] + [(4 * i + 1, "optionsIcons") for i in range(6)] +
               [(8 * i + 3, "optionsShape") for i in range(3)],
    "optionsFinale": [(0, "optionsBlink")] + [(2 * i + 1, "optionsShape") for i in range(5)],
}
# The floors a piece reaches besides its own (before, after): tiles it takes,
# lights or abducts. Nothing else may sit there, nor a hold (a tile must not
# leave while the planet still circles it).
REACH = {"ratSwallows": (5, 0), "lightBridge": (0, 7), "bridgeFades": (7, 0), "tractorBeam": (0, 7)}


def scenery_for(key, boss):
    scenery, boss_scenery, _ = WORLD_LOOKS[key]
    return scenery + (boss_scenery + ["butterfliesOnFail"] if boss else [])


def place_groups(groups, floors, holds, seed):
    """The set pieces of `groups` on floors of a path of `floors` floors:
    spread along the level in order, each group clear of the others, of the
    holds, and of the opening run and the run onto the portal."""
    rng = random.Random(seed * 17 + 3)
    taken = set(holds)
    placed = []
    n = len(groups)
    for i, name in enumerate(groups):
        group = GROUPS[name]
        want = int(floors * (i + 1) / (n + 1))
        for shift in sorted(range(-floors, floors), key=lambda d: (abs(d), d)):
            start = want + shift + rng.randrange(2)
            span = set()
            for off, piece in group:
                back, ahead = REACH.get(piece, (0, 0))
                span.update(range(start + off - back, start + off + ahead + 1))
            if min(span) < 10 or max(span) > floors - 6 or span & taken:
                continue
            taken |= span
            placed += [{"piece": piece, "floor": start + off} for off, piece in sorted(group)]
            break
    return sorted(placed, key=lambda p: (p["floor"], p["piece"]))


WORLDS = [
    ("1", 7, False, "corners", "First Steps", "Straight lines and right-angle corners.", 100,
     ("16233a", "f2c46d", "ffffff", "Standard")),
    ("2", 4, False, "diagonals", "Crossroads", "Diagonal turns of 45 and 135 degrees.", 110,
     ("1d1230", "ff8fab", "ffd6e0", "Standard")),
    ("3", 7, False, "speed", "Rabbit Run", "The tempo doubles and halves: rabbits and snails.", 96,
     ("0f2a1d", "8ce99a", "d3f9d8", "Neon")),
    ("4", 6, False, "twirl", "Turnabout", "Twirls reverse the planet's direction.", 120,
     ("2b1a0e", "ffa94d", "ffe8cc", "Standard")),
    ("5", 5, False, "hexagon", "Honeycomb", "Turns of 60 and 120 degrees: triplets in the path.", 105,
     ("2e2a0a", "ffe066", "fff3bf", "Gems")),
    ("6", 5, False, "midspin", "Mirror Spin", "Midspins: the planet turns back on the spot.", 128,
     ("101c33", "74c0fc", "d0ebff", "Neon")),
    ("7", 6, False, "fine", "Fine Lines", "Gentle bends of 15 and 30 degrees, and holds: floors the planet circles on.", 115,
     ("0b2426", "63e6be", "c3fae8", "Standard")),
    ("8", 9, False, "pentagon", "Five Points", "Zigzags of 108 degrees, a pentagon's corner.", 124,
     ("26102a", "e599f7", "f3d9fa", "Gems")),
    ("9", 6, False, "heptagon", "Seven Seas", "Zigzags of a heptagon's corner.", 132,
     ("0c1b2e", "4dabf7", "a5d8ff", "Neon")),
    ("10", 9, False, "quad", "Sprint", "Four times as fast, a quarter as slow.", 90,
     ("2c0f0f", "ff6b6b", "ffc9c9", "Standard")),
    ("11", 7, True, "relative", "Switchback", "Turns of 120 and 240 degrees, with checkpoints.", 136,
     ("14261a", "a9e34b", "e9fac8", "Gems")),
    ("12", 7, False, "swing", "Swing Time", "Tempo steps of three quarters and three halves.", 118,
     ("1f1a2e", "b197fc", "e5dbff", "Neon")),
    ("B", 2, True, "tempo", "Bonus", "The song itself changes tempo.", 140,
     ("0a0a0a", "ffd43b", "ffffff", "Gems")),
    ("XF", 4, False, "reflex", "Fold", "Reflex turns of 210 degrees.", 145,
     ("052a36", "3bc9db", "c5f6fa", "Neon")),
    ("XO", 3, True, "sharp", "Crown", "Sharp turns of 60 degrees.", 100,
     ("2e1f00", "fcc419", "fff9db", "Gems")),
    ("XC", 6, False, "shake", "Quake", "The screen shakes on the strong beats.", 150,
     ("2a0d1c", "f06595", "ffdeeb", "Standard")),
    ("XH", 4, True, "triplet", "Triplets", "Three floors to the beat.", 112,
     ("171b22", "ced4da", "f8f9fa", "Neon")),
    ("PA", 2, True, "hairpin", "Hairpins", "Hairpin turns of 150 and 165 degrees.", 160,
     ("0e2433", "66d9e8", "e3fafc", "Gems")),
    ("XT", 9, True, "oblique", "Oblique", "Oblique turns of 75 and 105 degrees.", 126,
     ("261f0d", "e8b949", "fff0c2", "Standard")),
    ("XR", 4, True, "quintuplet", "Five by Four", "Five floors in the time of four.", 138,
     ("1a0d2e", "9775fa", "e5dbff", "Neon")),
]


# A cell is a list of steps; a step is (move, twirl) where move is a heading
# change in degrees, a relative letter, or "!" (midspin). `speed` cells set a
# multiplier on their first floor and run `count` fast cells before going back.
def base_cells(idea):
    c = {
        "corners": [[0], [0, 0], [90, -90], [-90, 90], [90, 0, -90], [-90, 0, 90]],
        "diagonals": [[45, -45], [-45, 45], [135, -135], [-135, 135], [45, 0, -45]],
        "hexagon": [[60, -60], [-60, 60], [120, -120], [-120, 120], [60, 0, -60]],
        "fine": [[30, -30], [-30, 30], [15, -15], [-15, 15], [30, 0, -30]],
        "midspin": [[0, "!", 90, -90], [0, "!", -90, 90]],
        "pentagon": [["5", "6"], ["6", "5"], ["5", "6", 0]],
        "heptagon": [["7", "8"], ["8", "7"], ["7", "8", 0]],
        "relative": [["h", "j"], ["j", "h"]],
        "reflex": [["9", 30], [30, "9"]],
        "sharp": [["t", "y"], ["y", "t"]],
        "hairpin": [[150, -150], [-150, 150], [165, -165], [-165, 165]],
        "oblique": [[75, -75], [-75, 75], [105, -105], [-105, 105]],
    }
    return c.get(idea, [])


SPEED_OF = {"speed": [(2, 2), (0.5, 1)], "quad": [(4, 4), (0.25, 1)], "swing": [(0.75, 3), (1.5, 3)],
            "triplet": [(3, 3)], "quintuplet": [(1.25, 5)]}


# Floors further apart along the path than this many floors must keep this
# far apart (in floor steps): a tile closer than that covers another, and a
# path that runs over itself cannot be read. The next floor and the one after
# it may come closer: a hairpin brings the second floor on back beside its
# start, and a midspin lays it on the very place of the floor before.
NEIGHBOURS = 2
CLEARANCE = 0.95


class Walk:
    """The path as it is laid: heading, floor positions (a grid of them for
    the clearance test), letters and the planet's direction of rotation."""

    def __init__(self):
        self.heading = 0.0  # degrees counter-clockwise from screen-right
        self.pos = []
        self.grid = {}
        self.letters = []
        self.ccw = False
        self.place((0.0, 0.0))

    def place(self, p):
        self.grid.setdefault((math.floor(p[0]), math.floor(p[1])), []).append(len(self.pos))
        self.pos.append(p)

    def crowds(self, p, index, extra):
        """Whether a floor at `p`, number `index`, comes too close to a floor
        laid before it (in the walk or among `extra`, the cell's floors so far)
        that is not its neighbour along the path."""
        far = index - NEIGHBOURS - 1  # the last floor it must keep clear of
        gx, gy = math.floor(p[0]), math.floor(p[1])
        for cx in (gx - 1, gx, gx + 1):
            for cy in (gy - 1, gy, gy + 1):
                for i in self.grid.get((cx, cy), ()):
                    if i <= far and math.dist(p, self.pos[i]) < CLEARANCE:
                        return True
        base = len(self.pos)
        return any(base + k <= far and math.dist(p, q) < CLEARANCE for k, q in enumerate(extra))

    def mark(self):
        return len(self.pos), len(self.letters), self.heading, self.ccw

    def back_to(self, mark):
        n, letters, self.heading, self.ccw = mark
        self.pos = self.pos[:n]
        self.letters = self.letters[:letters]
        self.grid = {}
        for i, p in enumerate(self.pos):
            self.grid.setdefault((math.floor(p[0]), math.floor(p[1])), []).append(i)


def letter_and_heading(move, heading):
    if move == "!":
        return "!", (heading + 180) % 360
    if isinstance(move, str):
        return move, (heading + RELATIVE[move]) % 360
    h = (heading + move) % 360
    hk = round(h) % 360
    if abs(h - round(h)) > 1e-6 or hk not in LETTER_OF:
        return None, h
    return LETTER_OF[hk], h


def try_cell(walk, cell):
    """The letters, new floor positions and heading of a cell from where the
    walk stands, or None when a floor would crowd the path or the cell leaves
    the letter grid."""
    heading = walk.heading
    x, y = walk.pos[-1]
    new = []
    letters = []
    for move in cell:
        letter, h = letter_and_heading(move, heading)
        if letter is None:
            return None
        r = math.radians(h)
        p = (x + math.cos(r), y + math.sin(r))
        if walk.crowds(p, len(walk.pos) + len(new), new):
            return None
        letters.append(letter)
        new.append(p)
        x, y = p
        heading = h
    # Relative zigzags leave the 15-degree grid in their middle only.
    if abs(heading - round(heading)) > 1e-6 or round(heading) % 15:
        return None
    return letters, new, heading


class Boxed(Exception):
    """The walk found no way on that keeps the path clear of itself."""


def build_level(world_i, world, level_i, count, seed):
    key, _, checkpoints, idea, _, _, bpm0, look = world
    rng = random.Random(seed)
    boss = level_i == count - 1
    # The ideas met so far: this world's and every earlier one's.
    ideas = [w[3] for w in WORLDS[: world_i + 1]]
    progress = level_i / max(1, count - 1)
    bpm = bpm0 + 2 * level_i
    seconds = (80 + 20 * world_i / len(WORLDS)) if boss else (30 + 30 * progress + 10 * world_i / len(WORLDS))
    beats_wanted = int(seconds * bpm / 60)

    old_cells = [c for i in ideas[:-1] for c in base_cells(i)]
    new_cells = base_cells(idea)
    if not old_cells:
        old_cells = [[0], [0, 0]]
    share_new = 0.35 + 0.45 * progress if new_cells else 0.0
    old_speeds = [s for i in ideas[:-1] for s in SPEED_OF.get(i, [])]
    new_speeds = SPEED_OF.get(idea, [])
    twirls = "twirl" in ideas
    midspins = "midspin" in ideas
    shakes = "shake" in ideas
    # Ways out of a corner, each of whole beats whichever way the planet
    # turns, and each of turns the level already teaches.
    escapes = [[0], [90, 90], [-90, -90], [90, -90], [-90, 90]]
    if "diagonals" in ideas:
        escapes += [[45, 45, 45, 45], [-45, -45, -45, -45]]
    if "hexagon" in ideas:
        escapes += [[60, 60, 60], [-60, -60, -60]]

    walk = Walk()
    actions = []
    # The floor the next cell starts from, beats laid, the tempo, and the beats
    # of the last checkpoint and tempo change.
    state = {"floor": 0, "beats": 0.0, "tempo": bpm, "check": 0.0, "tempo_at": 0.0}

    def add(cell, mult=1.0):
        got = try_cell(walk, cell)
        if got is None:
            return False
        letters, new, heading = got
        for move in cell:
            state["beats"] += move_beats(move, walk.ccw) / mult
        walk.letters += letters
        for p in new:
            walk.place(p)
        walk.heading = heading
        state["floor"] += len(letters)
        return True

    def step():
        """One cell, speed run or event; raises Boxed when nothing fits."""
        r = rng.random()
        speeds = new_speeds if (new_speeds and rng.random() < share_new + 0.2) else old_speeds
        if speeds and r < 0.12:
            # A run at another speed, set on its first floor and undone after
            # it, of whole units so the run ends on the beat.
            mult, unit = rng.choice(speeds)
            start = state["floor"]
            units = 1 + rng.randrange(2 if progress < 0.5 else 4)
            if not any(add([0] * (unit * k), mult) for k in range(units, 0, -1)):
                return
            actions.append({"floor": start, "eventType": "SetSpeed", "speedType": "Multiplier",
                            "beatsPerMinute": state["tempo"], "bpmMultiplier": mult})
            actions.append({"floor": state["floor"], "eventType": "SetSpeed", "speedType": "Multiplier",
                            "beatsPerMinute": state["tempo"], "bpmMultiplier": 1 / mult})
        elif "tempo" in ideas and 0.12 <= r < 0.16 and state["beats"] - state["tempo_at"] > 24:
            tempo = state["tempo"]
            state["tempo"] = bpm + rng.choice([-20, 20, 30]) if tempo == bpm else bpm
            actions.append({"floor": state["floor"], "eventType": "SetSpeed", "speedType": "Bpm",
                            "beatsPerMinute": state["tempo"], "bpmMultiplier": 1})
            state["tempo_at"] = state["beats"]
        elif twirls and 0.16 <= r < twirl_hi:
            # A twirl turns the planet the other way from this floor on.
            actions.append({"floor": state["floor"], "eventType": "Twirl"})
            walk.ccw = not walk.ccw
        elif midspins and twirl_hi <= r < midspin_hi and add(rng.choice([[0, "!", 90, -90], [0, "!", -90, 90]])):
            pass
        else:
            pool = new_cells if (new_cells and rng.random() < share_new) else old_cells
            if not any(add(rng.choice(pool)) for _ in range(6)):
                # Boxed in: turn out of the corner.
                if not any(add(c) for c in escapes):
                    raise Boxed()
        if checkpoints and state["beats"] - state["check"] > 32 and rng.random() < 0.3:
            actions.append({"floor": state["floor"], "eventType": "Checkpoint"})
            state["check"] = state["beats"]
        if shakes and rng.random() < 0.06:
            actions.append({"floor": state["floor"], "eventType": "ShakeScreen", "duration": 1, "strength": 60,
                            "intensity": 100, "fadeOut": "Enabled", "angleOffset": 0, "eventTag": ""})

    def finish():
        """A straight run onto the portal, turning back the right way first."""
        if walk.ccw:
            actions.append({"floor": state["floor"], "eventType": "Twirl"})
            walk.ccw = False
        if not add([0, 0, 0]):
            raise Boxed()

    # The first bars are plain straight lines, so the player finds the beat.
    for _ in range(8):
        add([0])
    # Chances per step of the ideas that are no cells; a world's own idea comes often.
    twirl_hi = 0.16 + (0.05 if idea != "twirl" else 0.05 + 0.10 * (0.5 + progress))
    midspin_hi = twirl_hi + (0.05 if idea != "midspin" else 0.05 + 0.15 * (0.5 + progress))

    # A walk that boxes itself in goes back a few steps and tries again (the
    # random choices differ the second time); the further back, the more
    # often it had to.
    marks = []
    boxed = 0
    while True:
        try:
            while state["beats"] < beats_wanted:
                marks.append((walk.mark(), len(actions), dict(state)))
                step()
            marks.append((walk.mark(), len(actions), dict(state)))
            finish()
            break
        except Boxed:
            boxed += 1
            if boxed > 400:
                return None
            back = min(len(marks) - 1, 2 + boxed // 4 * 2)
            mark, n_actions, saved = marks[len(marks) - 1 - back]
            del marks[len(marks) - 1 - back:]
            walk.back_to(mark)
            del actions[n_actions:]
            state.clear()
            state.update(saved)
    # Nothing may sit on the portal floor or beyond.
    last = len(walk.letters)
    actions = [a for a in actions if a["floor"] < last]
    return "".join(walk.letters), actions, bpm


# Holds come in with world "7", right after midspins, and stay from then on.
HOLDS_FROM = 6


def choose_holds(world_i, level_i, count, path_data, actions, bpm, seed):
    """Floors that carry a hold (floor index -> hold length): a hold makes the
    planet circle its floor twice as many extra half turns as its length,
    two beats a unit, so a hold keeps the path on the beat. Level files have no
    hold event; the holds go into worlds.json beside them. They are chosen
    with a random stream of their own, after the path, so a level's path is the
    same with or without them."""
    if world_i < HOLDS_FROM:
        return {}
    rng = random.Random(seed * 31 + 7)
    boss = level_i == count - 1
    progress = level_i / max(1, count - 1)
    if world_i == HOLDS_FROM:
        wanted = 6 if boss else 2 + round(3 * progress)
    else:
        wanted = 3 if boss else 1 + level_i % 3
    floors = len(path_data) + 1
    # A hold adds two beats a unit of the level's own tempo whatever the
    # floor's speed, while the planet turns at the floor's speed: only on
    # floors at the level's tempo do the two agree. Floors with an event, a
    # midspin or its neighbours, the opening run and the run onto the portal
    # stay plain.
    speed = [1.0] * floors
    busy = {a["floor"] for a in actions}
    by_floor = {}
    for a in actions:
        by_floor.setdefault(a["floor"], []).append(a)
    cur = 1.0
    for k in range(floors):
        for a in by_floor.get(k, []):
            if a["eventType"] == "SetSpeed":
                cur = cur * a["bpmMultiplier"] if a["speedType"] == "Multiplier" else a["beatsPerMinute"] / bpm
        speed[k] = cur
    midspins = {k for k, c in enumerate(path_data) if c == "!"}
    candidates = [k for k in range(10, floors - 5)
                  if abs(speed[k] - 1.0) < 1e-9 and k not in busy
                  and not ({k - 1, k, k + 1} & midspins)]
    holds = {}
    spacing = 6
    rng.shuffle(candidates)
    for k in candidates:
        if len(holds) >= wanted:
            break
        if all(abs(k - h) >= spacing for h in holds):
            holds[k] = 2 if (world_i > HOLDS_FROM or boss) and rng.random() < 0.3 else 1
    return dict(sorted(holds.items()))


def move_beats(move, ccw):
    """Beats the floor before a move spends turning toward it."""
    if move == "!":
        return 0.0
    delta = RELATIVE[move] if isinstance(move, str) else move
    turn = (180 - delta) % 360
    if ccw:
        turn = (360 - turn) % 360
    if turn < 1e-6 or turn > 360 - 1e-6:
        return 2.0
    return turn / 180


def level_names(key, count):
    return [f"{key}-{n}" for n in range(1, count)] + [f"{key}-X"]


LEVEL_TITLES = ["Warm-up", "Footing", "Stride", "Current", "Ascent", "Momentum", "Crest", "Summit", "Apex"]


def settings_for(world, name, bpm, title):
    key, _, _, idea, wname, desc, _, look = world
    bg, track, track2, style = look
    return {
        "version": 2, "artist": "Zentorra", "specialArtistType": "AuthorIsArtist", "artistPermission": "",
        "artistLinks": "", "song": f"{wname}: {title}", "author": "Zentorra", "previewImage": "", "previewIcon": "",
        "previewIconColor": track, "previewSongStart": 10, "previewSongDuration": 10,
        "seizureWarning": "Disabled", "levelDesc": desc, "levelTags": f"world {key}, {idea}",
        "difficulty": 1, "separateCountdownTime": "Enabled", "songFilename": "song.ogg", "bpm": bpm,
        "volume": 100, "offset": 200, "pitch": 100, "hitsound": "Kick", "hitsoundVolume": 100,
        "countdownTicks": 4, "trackColorType": "Single", "trackColor": track, "secondaryTrackColor": track2,
        "trackColorAnimDuration": 2, "trackColorPulse": "None", "trackPulseLength": 10, "trackStyle": style,
        "trackAnimation": "None", "beatsAhead": 3, "trackDisappearAnimation": "None", "beatsBehind": 4,
        "backgroundColor": bg, "bgImage": "", "bgImageColor": "ffffff", "parallax": [100, 100],
        "bgDisplayMode": "FitToScreen", "lockRot": "Disabled", "loopBG": "Disabled", "unscaledSize": 100,
        "relativeTo": "Player", "position": [0, 0], "rotation": 0, "zoom": 100, "bgVideo": "",
        "loopVideo": "Disabled", "vidOffset": 0, "floorIconOutlines": "Disabled", "stickToFloors": "Disabled",
        "planetEase": "Linear", "planetEaseParts": 1,
    }


def write_level(path, path_data, settings, actions):
    lines = ["{", '\t"pathData": ' + json.dumps(path_data) + ",", '\t"settings":', "\t{"]
    items = list(settings.items())
    for i, (k, v) in enumerate(items):
        lines.append(f"\t\t{json.dumps(k)}: {json.dumps(v)}" + ("," if i + 1 < len(items) else ""))
    lines += ["\t},", '\t"actions":', "\t["]
    for i, a in enumerate(actions):
        lines.append("\t\t" + json.dumps(a) + ("," if i + 1 < len(actions) else ""))
    lines += ["\t]", "}", ""]
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(tmp, path)


def main():
    os.makedirs(OUT, exist_ok=True)
    index = {"levels": []}
    texts = []
    seen_paths = set()
    for wi, world in enumerate(WORLDS):
        key, count = world[0], world[1]
        texts.append((f"world{key}.name", world[4]))
        texts.append((f"world{key}.description", world[5]))
        for li, name in enumerate(level_names(key, count)):
            title = ("Boss: " + world[4]) if li == count - 1 else f"{world[4]} {LEVEL_TITLES[li]}"
            seed = 7919 * (wi + 1) + li
            built = build_level(wi, world, li, count, seed)
            # Never two levels on one path, and none that boxed itself in for good.
            while built is None or built[0] in seen_paths:
                seed += 1000
                built = build_level(wi, world, li, count, seed)
            path_data, actions, bpm = built
            seen_paths.add(path_data)
            actions.sort(key=lambda a: a["floor"])
            holds = choose_holds(wi, li, count, path_data, actions, bpm, seed)
            boss = li == count - 1
            groups = WORLD_LOOKS[key][2] if boss else \
                [OWN_LEVEL_GROUP.get(key, LEVEL_GROUPS[wi % len(LEVEL_GROUPS)])] if li == min(2, count - 2) else []
            folder = os.path.join(OUT, name)
            os.makedirs(folder, exist_ok=True)
            write_level(os.path.join(folder, "main.qorvan"), path_data, settings_for(world, name, bpm, title),
                        actions)
            texts.append((f"{name}.title", title))
            index["levels"].append({"name": name, "file": f"{name}/main.qorvan",
                                    "scenery": scenery_for(key, boss),
                                    "setPieces": place_groups(groups, len(path_data) + 1, holds, seed),
                                    "holds": [{"floor": f, "length": n} for f, n in holds.items()]})
    tmp = os.path.join(OUT, "worlds.json.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1)
        f.write("\n")
    os.replace(tmp, os.path.join(OUT, "worlds.json"))
    # The options look's caption, "[angle]" being the turn ahead in degrees.
    texts.append(("options.experiencing", "Now turning [angle] degrees"))
    header = "key\tEnglish\tKorean\tChineseSimplified\tChineseTraditional\tSpanish\tPortuguese\tJapanese\tPolish" \
             "\tRussian\tRomanian\tVietnamese\tFrench"
    with open(TEXT + ".tmp", "w", encoding="utf-8") as f:
        f.write(header + "\n")
        for k, v in texts:
            f.write(f"{k}\t{v}" + "\t" * 11 + "\n")
    os.replace(TEXT + ".tmp", TEXT)
    print(f"{len(index['levels'])} levels written under {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    sys.exit(main())

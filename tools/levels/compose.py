"""Writes a level's song as notes (song.json, rendered through a General
MIDI SoundFont at build time): drums, bass, pad, arpeggio and the two voices
that carry the presses, a lead melody in the main sections and a softer voice
in the intro and breaks. Every press is a melody note; the band follows the
sections the chart is made of.
"""
import bisect
import math
import random

SCALES = {"major": [0, 2, 4, 5, 7, 9, 11], "minor": [0, 2, 3, 5, 7, 8, 10], "dorian": [0, 2, 3, 5, 7, 9, 10],
          "mixolydian": [0, 2, 4, 5, 7, 9, 10], "lydian": [0, 2, 4, 6, 7, 9, 11],
          "phrygian": [0, 1, 3, 5, 7, 8, 10], "harmonicMinor": [0, 2, 3, 5, 7, 8, 11],
          "pentatonic": [0, 2, 4, 5, 7, 9, 11]}
PENTATONIC = [0, 2, 4, 7, 9]

KICK, SNARE, RIM, CLAP, HAT, OPEN, RIDE, CRASH, TAMB, SHAKER, CONGA, BONGO, COWBELL = \
    36, 38, 37, 39, 42, 46, 51, 49, 54, 70, 63, 60, 56
TOMS = [50, 48, 47, 45, 43, 41]

# Step patterns a bar long: 16 steps (sixteenths) or 12 (triplet eighths).
GROOVES = {
    "pop": {KICK: "x.......x.x.....", SNARE: "....x.......x...", HAT: "x.x.x.x.x.x.x.x."},
    "funk": {KICK: "x..x..x...x..x..", SNARE: "....x..x.x..x...", HAT: "xxxxxxxxxxxxxxxx"},
    "electro": {KICK: "x...x...x...x...", CLAP: "....x.......x...", OPEN: "..x...x...x...x.", HAT: "x.x.x.x.x.x.x.x."},
    "latin": {KICK: "x..x....x..x....", RIM: "...x..x....x..x.", SHAKER: "xxxxxxxxxxxxxxxx", CONGA: "......x.x.....x."},
    "shuffle": {KICK: "x.....x.....", SNARE: "...x.....x..", HAT: "x.xx.xx.xx.x"},
    "synthwave": {KICK: "x...x...x...x...", SNARE: "....x.......x...", HAT: "x.x.x.x.x.x.x.x."},
    "chill": {KICK: "x.......x..x....", RIM: "....x.......x...", HAT: "..x...x...x...x."},
    "tabla": {KICK: "x..x....x.x.....", BONGO: ".x..x.x..x..x.x.", TAMB: "x...x...x...x..."},
    "shanty": {KICK: "x.......x.......", SNARE: "....x.......x...", TAMB: "x.x.x.x.x.x.x.x."},
    "breaks": {KICK: "x.........x.....", SNARE: "....x.......x...", HAT: "xxxxxxxxxxxxxxxx"},
    "rock": {KICK: "x.....x.x.......", SNARE: "....x.......x...", HAT: "x.x.x.x.x.x.x.x."},
    "swing": {KICK: "x.....x.....", RIM: "...x.....x..", RIDE: "x..x.xx..x.x"},
    "march": {KICK: "x...x...x...x...", SNARE: "..x.x.x...xxx.x.", CRASH: "................"},
    "industrial": {KICK: "x.x...x.x.x...x.", SNARE: "....x.......x...", HAT: "xxxxxxxxxxxxxxxx"},
    "waltz": {KICK: "x.....x.....", SNARE: "...x.....x..", HAT: "x..x..x..x.."},
    "ballad": {KICK: "x.......x.......", RIM: "....x.......x...", HAT: "x.x.x.x.x.x.x.x."},
}
# Bass figures: (beat, length, interval above the chord root), a bar.
BASSLINES = {
    "roots": [(0, 1.5, 0), (1.5, 0.5, 0), (2, 1.5, 7), (3.5, 0.5, 0)],
    "octaves": [(i / 2, 0.45, 12 * (i % 2)) for i in range(8)],
    "pulse": [(i / 2, 0.4, 0) for i in range(8)],
    "tumbao": [(0, 0.5, 0), (1.5, 1, 7), (3, 1, 0)],
    "drone": [(0, 3.5, 0), (3.5, 0.5, 7)],
    "eighths": [(i / 2, 0.45, 0 if i < 6 else 7) for i in range(8)],
    "walking": [(0, 0.9, 0), (1, 0.9, 4), (2, 0.9, 7), (3, 0.9, 10)],
}
# How the band plays each kind of section: drums (0 none .. 3 full), pad and
# arpeggio on or off, and the voice over the presses.
SECTION_BAND = {
    "pre": (1, True, False, None), "intro": (1, True, False, "soft"), "build": (2, True, True, "soft"),
    "main": (3, True, True, "lead"), "break": (0, True, False, "soft"), "climax": (3, True, True, "lead"),
    "ending": (3, True, False, "lead"), "outro": (0, True, False, None),
}


# A struck or plucked instrument that doubles each press note quietly, so every
# press has an attack the ear (and an onset detector) catches even where the
# melody is an accordion, a trumpet or a pad-like lead that swells in.
ACCENT_OF_GROOVE = {"swing": 0, "shanty": 105, "chill": 8, "electro": 13, "synthwave": 108, "waltz": 46,
                    "ballad": 8, "tabla": 108, "march": 13, "industrial": 13, "rock": 25, "breaks": 13}
ACCENT_DEFAULT = 12  # marimba


def r6(x):
    return round(x + 0.0, 6)


class Song:
    def __init__(self, style, seed):
        self.style = style
        self.rng = random.Random(seed)
        self.tracks = {n: [] for n in ("drums", "bass", "pad", "arp", "soft", "lead", "accent")}

    def note(self, track, start, length, key, vel):
        key = max(0, min(127, int(key)))
        vel = max(1, min(127, int(vel)))
        self.tracks[track].append([r6(start), r6(max(0.03, length)), key, vel])


def chord_tones(scale, root, degree, seventh=False):
    n = len(scale)
    out = []
    for k in (0, 2, 4, 6) if seventh else (0, 2, 4):
        d = degree + k
        out.append(root + scale[d % n] + 12 * (d // n))
    return out


def compose(level, seed):
    """`level`: a dict with the style, key, mode, the bars (start, bpm,
    section, chord degree) and the presses (time, length, bar, beat, hold)
    of the chart, and the song's end. Returns the song.json object."""
    style = level["style"]
    song = Song(style, seed)
    rng = song.rng
    scale = SCALES[level["mode"]]
    root = level["key"]
    jazz = style["groove"] == "swing"
    boss = level["boss"]
    bars = level["bars"]
    feels = bar_feels(level)

    # --- band: drums, bass, pad, arpeggio, bar by bar
    for bi, bar in enumerate(bars):
        kind = bar["section"]
        beat = 60.0 / bar["bpm"]
        t0 = bar["start"]
        drums, pad, arp, _ = SECTION_BAND[kind]
        last_of_section = bi + 1 == len(bars) or bars[bi + 1]["section"] != kind
        first_of_section = bi == 0 or bars[bi - 1]["section"] != kind
        chord = chord_tones(scale, root, bar["degree"], jazz)
        if kind == "outro":
            drums = 0
        # The band takes the feel of the presses over it: a bar of triplets
        # shuffles, a bar of straight eighths does not.
        triplet = feels[bi] if feels[bi] is not None else style["shuffle"]
        groove = regrid(GROOVES[style["groove"]], 12 if triplet else 16)
        # Drums.
        if drums:
            for key, pattern in groove.items():
                steps = len(pattern)
                for s, c in enumerate(pattern):
                    if c != "x":
                        continue
                    if drums == 1 and key not in (HAT, RIDE, SHAKER, TAMB, KICK, OPEN):
                        continue
                    if drums == 1 and key == KICK and s % (steps // 2):
                        continue
                    if last_of_section and kind != "ending" and s >= steps * 3 // 4 and key != KICK:
                        continue  # the fill takes the last beat
                    pos = 4.0 * s / steps
                    accent = s % (steps // 4) == 0
                    vel = (100 if accent else 78) if key in (HAT, SHAKER, TAMB, RIDE, OPEN) else (112 if accent else 96)
                    if drums == 1:
                        vel -= 22
                    if key in (HAT, SHAKER) and steps == 16 and pattern.count("x") == 16 and s % 2:
                        vel -= 20
                    song.note("drums", t0 + pos * beat, 0.1, key, vel + rng.randint(-4, 4))
            if first_of_section and kind in ("main", "climax", "ending", "build"):
                song.note("drums", t0, 1.2, CRASH, 118 if kind != "build" else 96)
            if kind == "climax" and bi % 2 == 0 and not first_of_section:
                song.note("drums", t0, 1.0, CRASH, 100)
            if last_of_section and kind not in ("ending", "pre"):
                fill(song, t0, beat, kind, boss and kind in ("main", "climax"), triplet)
        elif kind == "break":
            for s in range(8):
                song.note("drums", t0 + s * beat / 2, 0.1, SHAKER if s % 2 else HAT, 60 + (8 if s % 2 == 0 else 0))
        # Bass.
        if kind not in ("pre", "outro"):
            figure = BASSLINES["drone" if kind == "break" else style["bassline"]]
            bass_root = root - 24 + scale[bar["degree"] % len(scale)]
            while bass_root < 33:
                bass_root += 12
            for pos, length, iv in figure:
                key = bass_root + iv
                if style["bassline"] == "walking":
                    # Up the chord and a step back toward the next root.
                    key = bass_root + [0, chord[1] - chord[0], chord[2] - chord[0], chord[2] - chord[0] + 2][int(pos)]
                vel = 104 if pos == 0 else 92
                if kind == "break":
                    vel -= 20
                song.note("bass", t0 + pos * beat, length * beat, key, vel + rng.randint(-3, 3))
        elif kind == "outro":
            song.note("bass", t0, 3 * beat, root - 24 + (12 if root - 24 < 33 else 0), 96)
        # Pad: the chord, close under the melody.
        if pad:
            voicing = [k - 12 if k - 12 >= 52 else k for k in chord]
            voicing = sorted(k if k <= 72 else k - 12 for k in voicing)
            vel = {"pre": 62, "intro": 66, "break": 76, "outro": 70}.get(kind, 60)
            length = 4 * beat if kind != "outro" else 3.5 * beat
            for k in voicing:
                song.note("pad", t0, length * 0.98, k, vel)
            if kind == "climax":
                song.note("pad", t0, length * 0.98, voicing[0] - 12, vel)
        # Arpeggio: chord tones climbing, in eighths (triplets in shuffled worlds).
        if arp:
            per = 3 if triplet else 2
            # Between the pad and the melody: chord tones within C4..E5.
            tones = sorted(k - 12 * ((k - 60) // 12) for k in chord)
            tones = sorted(k - 12 if k > 76 else k for k in tones)
            tones.append(tones[0] + 12)
            for i in range(4 * per):
                k = tones[(i if (i // len(tones)) % 2 == 0 else -1 - i) % len(tones)]
                vel = (70 if i % per == 0 else 56) + (8 if kind == "climax" else 0)
                song.note("arp", t0 + i * beat / per, beat / per * 0.9, k, vel)

    # --- the presses: one melody note each
    melody(song, level, scale, root)
    mark_presses(song, level, style)

    tracks = []
    mix = [("drums", 9, 128, 0, 100, 64, 30, 0), ("bass", 1, 0, style["bass"], 96, 60, 10, 0),
           ("pad", 2, 0, style["pad"], 70, 50, 60, 30), ("arp", 3, 0, style["arp"], 62, 84, 45, 10),
           ("soft", 4, 0, style["soft"], 112, 70, 40, 0), ("lead", 0, 0, style["lead"], 118, 64, 35, 0),
           ("accent", 5, 0, ACCENT_OF_GROOVE.get(style["groove"], ACCENT_DEFAULT), 96, 58, 30, 0)]
    for name, ch, bank, program, vol, pan, rev, cho in mix:
        notes = sorted(song.tracks[name])
        if not notes:
            continue
        tracks.append({"name": name, "channel": ch, "bank": bank, "program": program, "volume": vol, "pan": pan,
                       "reverb": rev, "chorus": cho, "notes": notes})
    end = max(n[0] + n[1] for t in tracks for n in t["notes"])
    return {"format": 1, "title": level["title"], "artist": "Zentorra", "seconds": round(end + 2.0, 3),
            "tracks": tracks}


def bar_feels(level):
    """Per bar: True when its presses fall on triplets, False when on straight
    eighths or sixteenths, None when they say neither (quarters only, or
    fives and sevens)."""
    onsets = {}
    for p in level["presses"]:
        onsets.setdefault(p["bar"], []).append(p["beat"] % 1)
    out = []
    for bi in range(len(level["bars"])):
        frac = [f for f in onsets.get(bi, []) if 1e-6 < f < 1 - 1e-6]
        thirds = frac and all(min(abs(f * 3 - round(f * 3)), 1) < 1e-6 for f in frac)
        quarters = frac and all(abs(f * 4 - round(f * 4)) < 1e-6 for f in frac)
        out.append(True if thirds and not quarters else False if quarters else None)
    return out


def regrid(groove, steps):
    """A groove on another grid: hits on the beat stay, hats run in the new
    subdivision, off-beat kicks and snares land on the nearest step."""
    out = {}
    for key, pattern in groove.items():
        if len(pattern) == steps:
            out[key] = pattern
            continue
        cells = ["."] * steps
        hits = pattern.count("x")
        if key in (HAT, RIDE, SHAKER, TAMB) and hits >= len(pattern) // 2:
            # A running figure: eighths (or sixteenths) straight, a shuffle in triplets.
            cells = list("x.xx.xx.xx.x") if steps == 12 else \
                ["x"] * 16 if hits == len(pattern) else list("x.x.x.x.x.x.x.x.")
        else:
            for i, c in enumerate(pattern):
                if c == "x":
                    cells[min(steps - 1, round(i * steps / len(pattern)))] = "x"
        out[key] = "".join(cells)
    return out


def scale_iv(scale, k):
    return scale[k % len(scale)] + 12 * (k // len(scale))


def fill(song, t0, beat, kind, big, shuffle):
    """A drum fill over the last beat of a section (the last two in a boss
    level's main sections): snare or toms, rising in strength."""
    per = 3 if shuffle else 4
    beats = 2 if big else 1
    n = beats * per
    for i in range(n):
        t = t0 + (4 - beats) * beat + i * beat / per
        key = TOMS[min(len(TOMS) - 1, i * len(TOMS) // n)] if big or kind == "build" else SNARE
        song.note("drums", t, 0.1, key, 80 + 40 * i // n)


# The hit that marks a press falling between the drum grid's own hits.
PRESS_HIT_OF_GROOVE = {"electro": 39, "synthwave": 39, "breaks": 39, "industrial": 39, "shanty": 76, "waltz": 76,
                       "latin": 75, "tabla": 76}
PRESS_HIT_DEFAULT = 37  # side stick


def mark_presses(song, level, style):
    """Every press is a drum hit or lands right beside one: a press between
    the grid's hits gets a hit of its own, and grid hits just before or after
    it step back, so the press is what the ear hears there."""
    presses = sorted(p["time"] for p in level["presses"])
    drums = song.tracks["drums"]
    starts = sorted(n[0] for n in drums)
    hit = PRESS_HIT_OF_GROOVE.get(style["groove"], PRESS_HIT_DEFAULT)
    for t in presses:
        i = bisect.bisect_left(starts, t - 0.015)
        if i < len(starts) and starts[i] <= t + 0.015:
            continue
        song.note("drums", t, 0.1, hit, 100)
    for n in drums:
        i = bisect.bisect_left(presses, n[0] - 0.05)
        close = [p for p in presses[i:i + 3] if 0.015 < p - n[0] < 0.12 or 0.015 < n[0] - p < 0.05]
        if close:
            n[3] = max(1, int(n[3] * 0.5))


def melody(song, level, scale, root):
    rng = song.rng
    presses = level["presses"]
    lead_lo, lead_hi = 62, 86
    centre = root + 12
    while centre < 68:
        centre += 12
    while centre > 78:
        centre -= 12
    pool = [centre - 12 + o + 12 * k for k in range(3) for o in
            (PENTATONIC if level["mode"] == "pentatonic" else scale)]
    pool = sorted(k for k in pool if lead_lo <= k <= lead_hi)
    # A motif: steps the melody takes press by press, kept through the level
    # so phrases answer each other.
    motif = [rng.choice([-2, -1, 1, 2, 0, 1, -1, 3, -3]) for _ in range(8)]
    prev = None
    bars = level["bars"]
    # Where each bar stands in its section, so a section's second half and a
    # later section of its kind can answer with the tune heard before.
    in_section = []
    for bi, bar in enumerate(bars):
        in_section.append(0 if bi == 0 or bars[bi - 1]["section"] != bar["section"] else in_section[-1] + 1)
    heard = {}
    for i, p in enumerate(presses):
        bar = bars[p["bar"]]
        kind = bar["section"]
        place = ("main" if kind == "climax" else kind, in_section[p["bar"]] % 4, round(p["beat"], 6))
        voice = SECTION_BAND[kind][3] or "lead"
        chord = chord_tones(scale, root, bar["degree"])
        chord_pcs = {k % 12 for k in chord}
        beatpos = p["beat"]
        strong = abs(beatpos - round(beatpos)) < 1e-6 and round(beatpos) % 2 == 0
        phrase_pos = (p["bar"] % 2) * 4 + beatpos  # 0..8 over a two-bar phrase
        target = centre + 5 * math.sin(math.pi * phrase_pos / 8) + (3 if kind == "climax" else 0)
        if prev is None:
            key = min((k for k in pool if k % 12 in chord_pcs), key=lambda k: abs(k - centre))
        elif p.get("last"):
            key = min((k for k in pool if k % 12 == chord[0] % 12), key=lambda k: abs(k - prev))
        elif strong:
            cands = [k for k in pool if k % 12 in chord_pcs]
            key = min(cands, key=lambda k: abs(k - (prev + target) / 2) + (0.5 if k == prev else 0))
        else:
            at = pool.index(min(pool, key=lambda k: abs(k - prev)))
            stepn = motif[i % len(motif)]
            if prev > target + 4:
                stepn = -abs(stepn) or -1
            elif prev < target - 4:
                stepn = abs(stepn) or 1
            key = pool[max(0, min(len(pool) - 1, at + stepn))]
        if place in heard and not p.get("last"):
            # The motif again, bent onto this bar's chord where it must land on one.
            key = heard[place]
            if strong and key % 12 not in chord_pcs:
                key = min((k for k in pool if k % 12 in chord_pcs), key=lambda k: abs(k - key))
        heard.setdefault(place, key)
        prev = key
        length = p["length"] - 0.04 if p["hold"] else min(p["length"] * 0.92, 1.6)
        if p.get("last"):
            length = max(length, 2.5)
        vel = 112 if strong else (104 if abs(beatpos - round(beatpos)) < 1e-6 else 98)
        if voice == "soft":
            vel -= 6
        song.note(voice, p["time"], length, key, vel + rng.randint(-3, 3))
        song.note("accent", p["time"], min(length, 0.3), key + (12 if key < 72 else 0), vel - 20)
        if kind == "climax" or (level["boss"] and kind == "main"):
            song.note("soft", p["time"], min(length, 0.5), key - 12, 70)

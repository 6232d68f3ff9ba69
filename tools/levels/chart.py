"""Lays a level's path to its chart: every press is a note of the song, and
the time from one press to the next sets the angle the planet turns through
(a beat a half turn at the floor's speed). Floor times are worked out as the
game does (tools/songs/level_plan.cpp), so the chart's notes land on them.
"""
import math

# Absolute letters by direction, degrees clockwise from screen-up.
LETTER_AT = {90: "R", 75: "p", 60: "J", 45: "E", 30: "T", 15: "o", 0: "U", 345: "q", 330: "G", 315: "Q",
             300: "H", 285: "W", 270: "L", 255: "x", 240: "N", 225: "Z", 210: "F", 195: "V", 180: "D",
             165: "Y", 150: "B", 135: "C", 120: "M", 105: "A"}
# Relative letters: the exit's offset from the entry, degrees clockwise.
RELATIVE_OFF = {"5": 108.0, "6": -108.0, "7": 900 / 7, "8": -900 / 7, "9": 210.0, "h": 120.0, "j": -120.0,
                "t": 60.0, "y": -60.0}

# The game's single-precision constants, widened (level_plan.cpp).
PI = 3.1415927410125732
TWO_PI = 6.2831854820251465
ZERO_TURN = 9.999999974752427e-7
ABS_RAD = {"R": 1.5707963705062866, "p": 1.3089969158172607, "J": 1.0471975803375244, "E": 0.7853981852531433,
           "T": 0.5235987901687622, "o": 0.2617993950843811, "U": 0.0, "q": 6.021385669708252,
           "G": 5.759586334228516, "Q": 5.4977874755859375, "H": 5.235987663269043, "W": 4.974188327789307,
           "L": 4.71238899230957, "x": 4.450589656829834, "N": 4.188790321350098, "Z": 3.9269909858703613,
           "F": 3.665191411972046, "V": 3.4033920764923096, "D": 3.1415927410125732, "Y": 2.879793167114258,
           "B": 2.6179938316345215, "C": 2.356194496154785, "M": 2.094395160675049, "A": 1.832595705986023}
REL_RAD = {"5": 1.8849555253982544, "6": -1.8849555253982544, "7": 2.243994951248169, "8": -2.243994951248169,
           "9": 3.665191411972046, "h": 2.094395160675049, "j": -2.094395160675049, "t": 1.0471975803375244,
           "y": -1.0471975803375244}


def f32(x):
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def mod2pi(x):
    return math.fmod(math.fmod(x, TWO_PI) + TWO_PI, TWO_PI)


def floor_times(path, speeds, ccw, bpm, countdown, holds):
    """Entry time of every floor on the song clock, as the game works it out."""
    entry, exit_, midspin = [4.71238899230957], [], [False]
    for c in path:
        last = entry[-1]
        if c in ABS_RAD:
            h = ABS_RAD[c]
        elif c == "!":
            h = f32(last)
            midspin[-1] = True
        else:
            h = mod2pi(last + REL_RAD[c])
        exit_.append(h)
        entry.append(mod2pi(h + PI))
        midspin.append(False)
    exit_.append(entry[-1] + PI)
    n = len(entry)
    entry[0] = 4.71238898038469
    crotchet = f32(60.0 / bpm)

    def turn(k):
        t = (exit_[k] - entry[k]) * (-1.0 if ccw[k] else 1.0)
        return mod2pi(t)

    times = [0.0] * n
    t = 60.0 / bpm / speeds[0] * (turn(0) / PI) + crotchet * (countdown - 1)
    times[1] = t
    for k in range(1, n - 1):
        s = speeds[k]
        e = 60.0 / bpm / s * (turn(k) / PI)
        two = f32(crotchet * 2.0 / s - 1e-6)
        if e <= ZERO_TURN or e >= two:
            e = 0.0 if midspin[k] else 60.0 / bpm / s * 2.0
        t += e
        if holds.get(k, 0) > 0:
            t += crotchet * (2 * holds[k])
        times[k + 1] = t
    return times, midspin


# Floors further apart along the path than two must keep this far apart (in
# floor steps): a tile closer than that covers another. The next floor and
# the one after it may come closer (a hairpin; a midspin lays its next floor
# on the place of the floor before).
CLEARANCE = 0.95


class Path:
    """The path as it is laid: letters, floor positions (a grid of them for
    the clearance test), and the last floor's entry direction."""

    def __init__(self):
        self.letters = []
        self.pos = [(0.0, 0.0)]
        self.grid = {(0, 0): [0]}
        self.entry = 270.0  # floor 0 is entered from the left
        self.offgrid = False

    def mark(self):
        return len(self.letters), self.entry

    def back_to(self, mark):
        n, self.entry = mark
        for i in range(n + 1, len(self.pos)):
            p = self.pos[i]
            self.grid[(math.floor(p[0]), math.floor(p[1]))].remove(i)
        del self.pos[n + 1:]
        del self.letters[n:]

    def crowds(self, p):
        index = len(self.pos)
        far = index - 3
        gx, gy = math.floor(p[0]), math.floor(p[1])
        for cx in (gx - 1, gx, gx + 1):
            for cy in (gy - 1, gy, gy + 1):
                for i in self.grid.get((cx, cy), ()):
                    if i <= far and math.dist(p, self.pos[i]) < CLEARANCE:
                        return True
        return False

    def step(self, letter, exit_deg):
        x, y = self.pos[-1]
        r = math.radians(exit_deg)
        p = (x + math.sin(r), y + math.cos(r))
        if self.crowds(p):
            return False
        self.letters.append(letter)
        self.grid.setdefault((math.floor(p[0]), math.floor(p[1])), []).append(len(self.pos))
        self.pos.append(p)
        self.entry = (exit_deg + 180.0) % 360.0
        return True

    def turn(self, degrees, ccw, prefer_relative=()):
        """Lays the next floor so the last one turns `degrees` (in the planet's
        sense of rotation); False when no letter gives that turn or the new
        floor would crowd the path."""
        off = (-degrees if ccw else degrees) % 360.0
        exit_deg = (self.entry + off) % 360.0
        rel = None
        for letter, o in RELATIVE_OFF.items():
            if abs((o % 360.0) - off) < 1e-6:
                rel = letter
        k = round(exit_deg)
        on_grid = abs(exit_deg - k) < 1e-6 and k % 360 in LETTER_AT
        if rel and (not on_grid or rel in prefer_relative):
            return self.step(rel, exit_deg)
        if on_grid:
            return self.step(LETTER_AT[k % 360], exit_deg)
        return False

    def midspin(self):
        """A midspin on the last floor: the next floor lies back where the
        planet came from, reached at the same moment."""
        return self.step("!", self.entry)

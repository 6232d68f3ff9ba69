"""The built-in worlds: what each teaches, its tempo, its look and the style
of its music. Level names and counts, checkpoints and speed-trial aims are
the world table's; the rest is this game's content.
"""
from fractions import Fraction as F

# key, level count, checkpoints, speed-trial aim, idea, tempo of its first
# level and of its boss, the main world whose end it must not outgrow (extra
# worlds open after it), look (background, track, second track colour, style).
WORLDS = [
    ("1", 7, False, 1.5, "corners", 88, 98, None, ("16233a", "f2c46d", "ffffff", "Standard")),
    ("2", 4, False, 1.5, "diagonals", 98, 104, None, ("1d1230", "ff8fab", "ffd6e0", "Standard")),
    ("3", 7, False, 1.5, "speed", 104, 112, None, ("0f2a1d", "8ce99a", "d3f9d8", "Neon")),
    ("4", 6, False, 1.5, "twirl", 112, 120, None, ("2b1a0e", "ffa94d", "ffe8cc", "Standard")),
    ("5", 5, False, 1.5, "hexagon", 120, 126, None, ("2e2a0a", "ffe066", "fff3bf", "Gems")),
    ("6", 5, False, 1.1, "midspin", 126, 132, None, ("101c33", "74c0fc", "d0ebff", "Neon")),
    ("7", 6, False, 1.3, "fine", 132, 138, None, ("0b2426", "63e6be", "c3fae8", "Standard")),
    ("8", 9, False, 1.3, "pentagon", 138, 146, None, ("26102a", "e599f7", "f3d9fa", "Gems")),
    ("9", 6, False, 1.3, "heptagon", 146, 150, None, ("0c1b2e", "4dabf7", "a5d8ff", "Neon")),
    ("10", 9, False, 1.2, "quad", 150, 156, None, ("2c0f0f", "ff6b6b", "ffc9c9", "Standard")),
    ("11", 7, True, 1.2, "relative", 156, 160, None, ("14261a", "a9e34b", "e9fac8", "Gems")),
    ("12", 7, False, 1.2, "swing", 160, 166, None, ("1f1a2e", "b197fc", "e5dbff", "Neon")),
    ("B", 2, True, 0.0, "tempo", 122, 128, "6", ("0a0a0a", "ffd43b", "ffffff", "Gems")),
    ("XF", 4, False, 1.3, "reflex", 118, 126, "6", ("052a36", "3bc9db", "c5f6fa", "Neon")),
    ("XO", 3, True, 1.0, "sharp", 80, 87, "6", ("2e1f00", "fcc419", "fff9db", "Gems")),
    ("XC", 6, False, 1.2, "shake", 118, 128, "6", ("2a0d1c", "f06595", "ffdeeb", "Standard")),
    ("XH", 4, True, 1.2, "triplet", 82, 87, "6", ("171b22", "ced4da", "f8f9fa", "Neon")),
    ("PA", 2, True, 1.3, "hairpin", 76, 80, "4", ("0e2433", "66d9e8", "e3fafc", "Gems")),
    ("XT", 9, True, 0.9, "oblique", 96, 108, "6", ("261f0d", "e8b949", "fff0c2", "Standard")),
    ("XR", 4, True, 1.3, "quintuplet", 96, 104, "6", ("1a0d2e", "9775fa", "e5dbff", "Neon")),
]
MAIN = [w[0] for w in WORLDS[:12]]

# Holds come in with world "7" and stay from then on.
HOLD_IDEA = "fine"


def ideas_of(key):
    """The ideas a world's levels use: those of the worlds a player has
    finished before it, and its own."""
    i = [w[0] for w in WORLDS].index(key)
    gate = WORLDS[i][7]
    upto = MAIN.index(gate) + 1 if gate else i + 1
    return [w[4] for w in WORLDS[:upto]] + ([WORLDS[i][4]] if gate else [])


# Rhythm cells: durations in beats of the bar's tempo, a bar (or two) long,
# under a speed multiplier. A press lasts until the next; the planet turns
# 180 degrees a beat at the floor's speed, so a cell's durations are its
# angles. ("h", d) is a hold: the planet circles its floor one more turn (two
# beats) before the d that turns it on. "!" before a duration: a midspin.
def _f(*xs):
    return [x if isinstance(x, tuple) or x == "!" else F(x) for x in xs]


CELLS = {
    # idea: [(multiplier, durations)]
    "corners": [(1, _f(1, 1, 1, 1)), (1, _f("1/2", "3/2", 1, 1)), (1, _f(1, 1, "3/2", "1/2")),
                (1, _f("3/2", "1/2", "3/2", "1/2")), (1, _f("1/2", "3/2", "1/2", "3/2")),
                (1, _f("3/2", "3/2", 1)), (1, _f(1, "1/2", "1/2", 1, 1)), (1, _f(1, "3/2", "3/2"))],
    "diagonals": [(1, _f("3/4", "5/4", "3/4", "5/4")), (1, _f(1, "3/4", "5/4", 1)), (1, _f("5/4", "3/4", 1, 1)),
                  (1, _f("3/4", "3/4", "1/2", 1, 1)), (1, _f(1, 1, "5/4", "3/4"))],
    "speed": [(2, _f(*["1/2"] * 8)), (F(1, 2), _f(2, 2)), (F(1, 2), _f(1, 3)),
              (F(1, 2), _f(3, 1))],
    "twirl": [],
    "hexagon": [(1, _f("2/3", "4/3", "2/3", "4/3")), (1, _f("1/3", "5/3", 1, 1)), (1, _f("4/3", "2/3", 1, 1)),
                (1, _f(1, 1, "2/3", "4/3")), (1, _f("2/3", "4/3", "1/3", "5/3"))],
    "midspin": [(1, _f(1, 1, "!", 1, 1)), (1, _f(1, "!", 1, 1, 1)), (1, _f("1/2", "3/2", "!", 1, 1)),
                (2, _f(*["1/2"] * 4 + ["!"] + ["1/2"] * 4))],
    "fine": [(1, _f("5/6", "7/6", "5/6", "7/6")), (1, _f(1, "11/12", "13/12", 1)), (1, _f("7/6", "5/6", 1, 1)),
             (1, _f(1, ("h", 1))), (1, _f(("h", 1), 1)), (1, _f(("h", F(1, 2)), "3/2"))],
    "pentagon": [(1, _f("3/5", "7/5", "3/5", "7/5")), (1, _f(1, "3/5", "7/5", 1)), (1, _f("7/5", "3/5", 1, 1))],
    "heptagon": [(1, _f("5/7", "9/7", "5/7", "9/7")), (1, _f(1, "5/7", "9/7", 1)), (1, _f("9/7", "5/7", 1, 1))],
    "quad": [(4, _f(*["1/4"] * 16)), (F(1, 4), _f(4)), (F(1, 4), _f(2, 2))],
    "relative": [(1, _f("2/3", "4/3", "2/3", "4/3")), (1, _f("4/3", "2/3", 1, 1)), (1, _f(1, "2/3", "4/3", 1))],
    "swing": [(F(3, 2), _f(*["2/3"] * 6)), (F(3, 4), _f(*["4/3"] * 3)), (F(3, 2), _f(*["2/3"] * 3 + ["4/9"] * 3 + ["2/3"]))],
    "tempo": [],
    "reflex": [(1, _f("7/6", "5/6", "7/6", "5/6")), (1, _f(1, "7/6", "5/6", 1))],
    "sharp": [(1, _f("1/3", "5/3", "1/3", "5/3")), (1, _f("5/3", "1/3", 1, 1)), (1, _f(1, 1, "1/3", "5/3"))],
    "shake": [],
    "triplet": [(3, _f(*["1/3"] * 12)), (3, _f(*["1/3"] * 6 + ["1/2"] * 4))],
    "hairpin": [(F(1, 2), _f("1/3", "11/3")), (F(1, 2), _f("11/3", "1/3")), (F(1, 2), _f(2, "23/6", "13/6"))],
    "oblique": [(1, _f("7/12", "17/12", "7/12", "17/12")), (1, _f("5/12", "19/12", 1, 1)),
                (1, _f(1, "7/12", "17/12", 1))],
    "quintuplet": [(F(5, 4), _f(*["4/5"] * 5)), (F(5, 4), _f(*["2/5", "6/5"] * 2, "4/5"))],
}
# Letters a world prefers where a relative and an absolute letter give one
# turn: the world's idea is the relative one.
PREFER_RELATIVE = {"relative": "hj", "reflex": "9", "sharp": "ty"}
# The idea that is an event, not a cell.
TWIRLS = "twirl"

# Fastest press gap (seconds) a world may ask for: the curve's floor.
MIN_GAP = {"1": 0.28, "2": 0.26, "3": 0.24, "4": 0.22, "5": 0.15, "6": 0.145, "7": 0.14, "8": 0.13,
           "9": 0.12, "10": 0.095, "11": 0.095, "12": 0.09}

# The sound of each world: General MIDI programs (lead over the presses in
# the main sections, the softer voice over them in intros and breaks, pad,
# bass, arpeggio), drum groove, bass figure, modes and keys it is written in,
# and chord progressions (scale degrees, a bar each).
STYLES = {
    "1": dict(lead=0, soft=11, pad=48, bass=33, arp=46, groove="pop", bassline="roots", shuffle=False,
              modes=["major"], keys=[60, 62, 65, 67], progs=[[0, 4, 5, 3], [0, 5, 3, 4], [0, 3, 4, 0], [5, 3, 0, 4]]),
    "2": dict(lead=7, soft=12, pad=16, bass=36, arp=25, groove="funk", bassline="octaves", shuffle=False,
              modes=["mixolydian", "major"], keys=[62, 64, 57, 59], progs=[[0, 6, 3, 0], [0, 3, 6, 4], [0, 4, 6, 3]]),
    "3": dict(lead=81, soft=80, pad=89, bass=38, arp=84, groove="electro", bassline="pulse", shuffle=False,
              modes=["minor"], keys=[57, 52, 59, 54], progs=[[0, 5, 2, 6], [0, 6, 5, 6], [0, 3, 5, 4]]),
    "4": dict(lead=114, soft=12, pad=52, bass=32, arp=24, groove="latin", bassline="tumbao", shuffle=False,
              modes=["dorian"], keys=[62, 64, 60, 57], progs=[[0, 3, 0, 3], [0, 6, 3, 4], [0, 2, 3, 6]]),
    "5": dict(lead=107, soft=108, pad=49, bass=33, arp=13, groove="shuffle", bassline="roots", shuffle=True,
              modes=["pentatonic", "major"], keys=[64, 66, 61, 63], progs=[[0, 3, 4, 0], [5, 3, 0, 4], [0, 5, 3, 4]]),
    "6": dict(lead=62, soft=98, pad=90, bass=39, arp=81, groove="synthwave", bassline="pulse", shuffle=False,
              modes=["minor"], keys=[55, 60, 53, 58], progs=[[0, 5, 2, 6], [5, 6, 0, 0], [0, 6, 5, 4]]),
    "7": dict(lead=46, soft=8, pad=88, bass=33, arp=11, groove="chill", bassline="roots", shuffle=False,
              modes=["lydian", "major"], keys=[65, 67, 62, 60], progs=[[0, 1, 0, 1], [0, 4, 5, 1], [3, 4, 0, 5]]),
    "8": dict(lead=104, soft=15, pad=89, bass=32, arp=13, groove="tabla", bassline="drone", shuffle=False,
              modes=["phrygian", "harmonicMinor"], keys=[64, 62, 57, 59], progs=[[0, 1, 0, 6], [0, 6, 5, 1], [0, 3, 1, 0]]),
    "9": dict(lead=21, soft=24, pad=48, bass=32, arp=105, groove="shanty", bassline="octaves", shuffle=False,
              modes=["minor", "dorian"], keys=[62, 57, 64, 60], progs=[[0, 6, 5, 4], [0, 3, 6, 2], [0, 6, 0, 4]]),
    "10": dict(lead=80, soft=98, pad=94, bass=38, arp=81, groove="breaks", bassline="pulse", shuffle=False,
               modes=["minor"], keys=[52, 55, 57, 50], progs=[[0, 5, 6, 4], [0, 2, 5, 6], [0, 6, 3, 5]]),
    "11": dict(lead=29, soft=27, pad=61, bass=34, arp=27, groove="rock", bassline="eighths", shuffle=False,
               modes=["mixolydian", "major"], keys=[64, 57, 62, 59], progs=[[0, 6, 3, 0], [0, 4, 6, 3], [0, 3, 4, 3]]),
    "12": dict(lead=56, soft=11, pad=4, bass=32, arp=66, groove="swing", bassline="walking", shuffle=True,
               modes=["dorian", "major"], keys=[62, 65, 60, 58], progs=[[1, 4, 0, 0], [0, 5, 1, 4], [2, 5, 1, 4]]),
    "B": dict(lead=61, soft=45, pad=48, bass=33, arp=45, groove="march", bassline="roots", shuffle=False,
              modes=["major", "minor"], keys=[60, 57], progs=[[0, 4, 5, 3], [0, 5, 3, 4]]),
    "XF": dict(lead=10, soft=9, pad=95, bass=38, arp=98, groove="electro", bassline="pulse", shuffle=False,
               modes=["lydian"], keys=[66, 61, 63, 68], progs=[[0, 1, 5, 4], [0, 4, 1, 0]]),
    "XO": dict(lead=6, soft=46, pad=19, bass=32, arp=46, groove="march", bassline="roots", shuffle=False,
               modes=["major", "harmonicMinor"], keys=[62, 57, 64], progs=[[0, 3, 4, 0], [0, 5, 3, 4]]),
    "XC": dict(lead=30, soft=81, pad=90, bass=38, arp=29, groove="industrial", bassline="eighths", shuffle=False,
               modes=["phrygian", "minor"], keys=[52, 57, 50, 55], progs=[[0, 1, 0, 6], [0, 5, 6, 0], [0, 6, 5, 1]]),
    "XH": dict(lead=24, soft=12, pad=52, bass=32, arp=12, groove="waltz", bassline="roots", shuffle=True,
               modes=["minor", "harmonicMinor"], keys=[57, 62, 64, 55], progs=[[0, 3, 4, 0], [0, 5, 3, 4], [0, 6, 5, 4]]),
    "PA": dict(lead=4, soft=0, pad=49, bass=33, arp=46, groove="ballad", bassline="roots", shuffle=False,
               modes=["major"], keys=[63, 58], progs=[[0, 5, 3, 4], [3, 4, 0, 5]]),
    "XT": dict(lead=15, soft=107, pad=89, bass=33, arp=108, groove="tabla", bassline="drone", shuffle=False,
               modes=["harmonicMinor", "phrygian"], keys=[62, 64, 59, 57], progs=[[0, 1, 0, 6], [0, 6, 5, 6], [0, 3, 1, 0]]),
    "XR": dict(lead=84, soft=98, pad=90, bass=38, arp=80, groove="synthwave", bassline="pulse", shuffle=False,
               modes=["minor", "dorian"], keys=[55, 58, 53, 60], progs=[[0, 5, 2, 6], [0, 6, 5, 4], [0, 3, 6, 4]]),
}

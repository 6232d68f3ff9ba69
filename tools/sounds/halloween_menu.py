#!/usr/bin/env python3
"""Writes the level select's Halloween song as a composition (song.json).

A spooky D-minor piece at the menu's own tempo (100 beats a minute, the first
beat 0.2 s in, so the road's presses still fall on it): an organ under a
celesta's arpeggios, pizzicato bass, a harpsichord tune and soft toms.
Rerunnable; the same notes every time. Render it to Ogg with the song tool:

    python3 tools/sounds/halloween_menu.py
    zt_songs --render assets/Audio/halloween_menu/song.json assets/Audio/halloween_menu.ogg --no-cache
"""
from menu_song_file import write_song

BPM = 100
BEAT = 60.0 / BPM
OFFSET = 0.2
BARS = 24

# i - VI - iv - V in D minor: chord tones (MIDI keys) and the bass root.
CHORDS = [
    ([62, 65, 69], 38),  # Dm
    ([58, 62, 65], 34),  # Bb
    ([55, 58, 62], 31),  # Gm
    ([57, 61, 64], 33),  # A
]

# The tune: (beat in the four-bar phrase, length in beats, key).
TUNE = [
    (0, 1, 74), (1, 0.5, 72), (1.5, 0.5, 70), (2, 1, 69), (3, 1, 65),
    (4, 1.5, 70), (5.5, 0.5, 69), (6, 1, 67), (7, 1, 65),
    (8, 1, 67), (9, 0.5, 70), (9.5, 0.5, 69), (10, 1, 67), (11, 1, 62),
    (12, 1, 69), (13, 1, 73), (14, 2, 76),
]


def t(beat):
    return round(OFFSET + beat * BEAT, 4)


def song():
    organ, celesta, bass, tune, drums = [], [], [], [], []
    for bar in range(BARS):
        chord, root = CHORDS[bar % 4]
        start = bar * 4
        section = 0 if bar < 4 else 1 if bar < 12 else 2 if bar < 20 else 3
        # The organ holds the chord the whole bar.
        for k in chord:
            organ.append([t(start), round(4 * BEAT, 4), k - 12, 52])
        # The celesta climbs the chord in eighths and falls back.
        pattern = chord + [chord[0] + 12] + [chord[2]] + [chord[1]] + [chord[0] + 12] + [chord[2]]
        for i, k in enumerate(pattern):
            celesta.append([t(start + i * 0.5), round(0.45 * BEAT, 4), k + 12, 58 if i % 2 else 72])
        if section in (1, 2):
            # Plucked bass on the beats, the fifth on the off-beat of three.
            for b, k in ((0, root), (1, root + 7), (2, root), (2.5, root + 7), (3, root + 12)):
                bass.append([t(start + b), round(0.5 * BEAT, 4), k, 84])
            # Toms walking down, a clap on four, hats on the eighths.
            for b, k, v in ((0, 50, 70), (1, 47, 60), (2, 45, 66), (3, 39, 54)):
                drums.append([t(start + b), round(0.25 * BEAT, 4), k, v])
            for i in range(8):
                drums.append([t(start + i * 0.5), round(0.2 * BEAT, 4), 42, 40 if i % 2 else 52])
        if section == 2:
            phrase = (bar - 12) % 4
            for b, length, k in TUNE:
                if int(b // 4) == phrase:
                    tune.append([t(start + b - phrase * 4), round(length * BEAT * 0.95, 4), k, 90])
        if bar == BARS - 1:
            organ.append([t(start + 4), round(2 * BEAT, 4), 50, 56])
    tracks = [
        {"name": "organ", "channel": 0, "bank": 0, "program": 19, "volume": 70, "pan": 64, "reverb": 80, "chorus": 20,
         "notes": organ},
        {"name": "celesta", "channel": 1, "bank": 0, "program": 8, "volume": 88, "pan": 44, "reverb": 70, "chorus": 0,
         "notes": celesta},
        {"name": "bass", "channel": 2, "bank": 0, "program": 45, "volume": 96, "pan": 64, "reverb": 30, "chorus": 0,
         "notes": bass},
        {"name": "tune", "channel": 3, "bank": 0, "program": 6, "volume": 100, "pan": 84, "reverb": 50, "chorus": 0,
         "notes": tune},
        {"name": "drums", "channel": 9, "bank": 128, "program": 0, "volume": 84, "pan": 64, "reverb": 40, "chorus": 0,
         "notes": drums},
    ]
    return {"format": 1, "title": "Lanterns after dark", "artist": "Zentorra",
            "seconds": round(t(BARS * 4 + 2) + 0.5, 2), "tracks": tracks}


def main():
    write_song("halloween_menu", song())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the level select road's rush layer as a composition (song.json).

The second song of the road: drums and a shaker in double time at the menu's
tempo (100 beats a minute, the first beat 0.2 s in, like the menu's music),
faded in when the planets hurry on the road's speed floor. Drums only, so it
sits on the menu's music and on its Halloween song alike. Rerunnable; the
same notes every time. Render it to Ogg with the song tool:

    python3 tools/sounds/menu_rush.py
    zt_songs --render assets/Audio/menu_rush/song.json assets/Audio/menu_rush.ogg --no-cache
"""
from menu_song_file import write_song

BPM = 100
BEAT = 60.0 / BPM
OFFSET = 0.2
BARS = 40

KICK, CLAP, HAT, OPEN_HAT, SHAKER, TAMBOURINE = 36, 39, 42, 46, 70, 54


def t(beat):
    return round(OFFSET + beat * BEAT, 4)


def song():
    drums = []
    for bar in range(BARS):
        start = bar * 4
        for b in range(4):
            # Kick on every beat and the off-beat of four: the planets' new pace.
            drums.append([t(start + b), round(0.25 * BEAT, 4), KICK, 92 if b == 0 else 80])
            if b in (1, 3):
                drums.append([t(start + b), round(0.25 * BEAT, 4), CLAP, 70])
        drums.append([t(start + 3.5), round(0.25 * BEAT, 4), KICK, 64])
        # Hats on the eighths, a shaker on the sixteenths between them.
        for i in range(8):
            drums.append([t(start + i * 0.5), round(0.2 * BEAT, 4), OPEN_HAT if i == 7 else HAT, 58 if i % 2 else 70])
        for i in range(16):
            if i % 2:
                drums.append([t(start + i * 0.25), round(0.12 * BEAT, 4), SHAKER, 46 + 8 * (i % 4 == 3)])
        if bar % 4 == 3:
            drums.append([t(start + 3), round(0.5 * BEAT, 4), TAMBOURINE, 60])
    tracks = [
        {"name": "drums", "channel": 9, "bank": 128, "program": 0, "volume": 90, "pan": 64, "reverb": 30, "chorus": 0,
         "notes": drums},
    ]
    return {"format": 1, "title": "Road rush", "artist": "Zentorra",
            "seconds": round(t(BARS * 4) + 0.5, 2), "tracks": tracks}


def main():
    write_song("menu_rush", song())


if __name__ == "__main__":
    main()

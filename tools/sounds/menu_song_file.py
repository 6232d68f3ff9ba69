"""Writes a menu song's notes where the build renders them from:
assets/Audio/<name>/song.json, whole or not at all."""

import json
import os


def write_song(name, song):
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "assets", "Audio", name, "song.json")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    text = json.dumps(song, indent=1) + "\n"
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, out)
    print(os.path.normpath(out))

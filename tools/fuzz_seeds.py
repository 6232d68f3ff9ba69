#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses from the tree's own levels and
assets: fuzz_seeds.py OUT makes OUT/<harness>/ for each harness. Nothing of it
is committed; run again, it rewrites the same seeds."""
import io
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"


def small(paths, limit, count):
    picked = sorted(p for p in paths if p.is_file() and p.stat().st_size <= limit)
    # An even spread over the tree rather than the first few folders.
    step = max(1, len(picked) // count)
    return picked[::step][:count]


def put(out, name, data):
    out.mkdir(parents=True, exist_ok=True)
    (out / name).write_bytes(data)


def levels():
    return small(list(ASSETS.rglob("*.qorvan")) + list((ROOT / "tests/levels/data").glob("*.qorvan")), 48_000, 40)


def save_texts():
    bom = "\ufeff"
    yield bom + '{\n"calibrationPresets":[],\n"version":70\n}'
    preset = '{\n"outputType":"Speaker",\n"outputName":"*",\n"inputOffset":-25,\n"priority":0,\n"confident":true\n}'
    yield (bom + '{\n"calibrationPresets":[' + preset + '],\n"version":70,\n"percentCompletion00":0.9,\n'
           '"bestPercentAccuracy01":1E-05,\n"offset_v":-0.0,\n"big":1.2345678E+07,\n"worldAttempts02":-1,\n'
           '"language":"English",\n"colorRed":"gold",\n"currentLevel":"3-1",\n"passedTutorial":true,\n'
           '"k\\udcff\\u00e9\\ud83c\\udfb5":"tab\\tquote\\" \\u65e5",\n"nothing":null\n}')


def zips():
    level = next(iter(levels()), None)
    pngs = small(ASSETS.rglob("*.png"), 4_000, 2)
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        if level:
            z.write(level, "main.qorvan")
        for p in pngs:
            z.write(p, "images/" + p.name)
        z.writestr("notes/", "")
        z.writestr(zipfile.ZipInfo("stored.txt"), "kept as it is")
    yield "level.zip", buf.getvalue()
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("zeros.bin", bytes(300_000))
        z.writestr("../outside.txt", "x")
    yield "hostile.zip", buf.getvalue()


def jpegs(pngs):
    cjpeg = shutil.which("cjpeg")
    if not cjpeg:
        return
    with tempfile.TemporaryDirectory() as tmp:
        ppm = pathlib.Path(tmp) / "in.ppm"
        w, h = 12, 8
        ppm.write_bytes(b"P6 %d %d 255\n" % (w, h) + bytes((x * 20 + y * 7) % 256 for y in range(h) for x in range(w * 3)))
        for args, name in ((["-quality", "80"], "plain.jpg"), (["-progressive"], "progressive.jpg"),
                           (["-grayscale"], "grey.jpg")):
            r = subprocess.run([cjpeg, *args, str(ppm)], capture_output=True)
            if r.returncode == 0:
                yield name, r.stdout


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fuzz_seeds.py OUT")
    out = pathlib.Path(sys.argv[1])
    lv = levels()
    for harness in ("fuzz_level", "fuzz_level_play"):
        for p in lv:
            put(out / harness, p.parent.name + "-" + p.name, p.read_bytes())
    for p in lv[:10] + small(ASSETS.rglob("*.json"), 16_000, 20):
        put(out / "fuzz_json", p.parent.name + "-" + p.name, p.read_bytes())
    for i, text in enumerate(save_texts()):
        put(out / "fuzz_save", "save%d.sav" % i, text.encode("utf-8"))
    for name, data in zips():
        put(out / "fuzz_zip", name, data)
    pngs = small(ASSETS.rglob("*.png"), 12_000, 20)
    for p in pngs:
        put(out / "fuzz_image", p.name, p.read_bytes())
    for name, data in jpegs(pngs):
        put(out / "fuzz_image", name, data)


if __name__ == "__main__":
    main()

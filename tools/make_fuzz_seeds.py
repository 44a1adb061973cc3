#!/usr/bin/env python3
"""Writes the seed inputs of the map reader fuzz targets into fuzz/corpus/<layout>/.

Seeds are small valid maps of each layout plus the broken files of
tests/data/bad for that layout. Inputs the fuzzers found are kept beside
them under their hash names; this script never removes files.
    python3 tools/make_fuzz_seeds.py
"""
import os
import shutil
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")
BAD = os.path.join(ROOT, "tests", "data", "bad")


def i16(*values):
    return b"".join(struct.pack("<h", v) for v in values)


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def wm2(w, h, layers, version=b"3", groups=()):
    out = b"WM" + version + b"!" + i16(w, h) + bytes([layers])
    out += bytes((x + y) % 2 for y in range(h) for x in range(w))
    for l in range(layers):
        for y in range(h):
            for x in range(w):
                if (x + y + l) % 3 == 0:
                    out += bytes([0])
                else:
                    out += bytes([1, x, y + l, l])
    if version == b"3":
        out += i16(len(groups))
        for g in groups:
            out += i32(g[0]) + i16(*g[1:])
    return out


def kelp(w, h, layers):
    out = i16(w, h) + bytes([layers])
    for l in range(layers):
        for y in range(h):
            for x in range(w):
                if (x + l) % 3 == 0:
                    out += bytes([255, 0x80 if l == 0 and y % 2 else 0])
                else:
                    out += bytes([x, (y | 0x80) if l == 0 and x % 2 else y + l])
    return out


def rook(w, h, table, k=4):
    out = i32(w, h, len(table)) + i32(*table)
    for y in range(h):
        for x in range(w):
            for l in range(k):
                v = (x + y + l) % (len(table) + 1) - 1
                out += i32(v)
            out += bytes([(x * y) % 2])
    return out


def dune(w, h, layers):
    out = i32(w, h, layers)
    for l in range(layers):
        for y in range(h):
            for x in range(w):
                n = -1 if (x + y + l) % 4 == 0 else x + 16 * y + l
                out += i32(n) + bytes([255 if n < 0 else l, (x + l) % 2])
    return out


SEEDS = {
    "wm2": {
        "seed_1x1.wm2": wm2(1, 1, 1),
        "seed_3x2_layers3_groups.wm2": wm2(3, 2, 3, groups=[(1, 0, 0, 2, 1), (-1, 1, 1, 1, 1)]),
        "seed_2x2_version2.wm2": wm2(2, 2, 2, version=b"2") + b"tail",
    },
    "kelp": {
        "seed_1x1.map": kelp(1, 1, 1),
        "seed_3x2_layers3.map": kelp(3, 2, 3),
    },
    "rook": {
        "seed_1x1.area": rook(1, 1, [0]),
        "seed_3x2_table4.area": rook(3, 2, [5, 4095, 17, 0]),
        "seed_2x1_empty_table.area": i32(2, 1, -1) + (i32(-1, -1, -1, -1) + b"\x00") * 2,
    },
    "dune": {
        "seed_1x1.dune": dune(1, 1, 1),
        "seed_3x2_layers3.dune": dune(3, 2, 3),
    },
}

EXTENSIONS = {"wm2": ".wm2", "kelp": ".map", "rook": ".area", "dune": ".dune"}


def main():
    for layout, seeds in SEEDS.items():
        folder = os.path.join(CORPUS, layout)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        for name in sorted(os.listdir(BAD)):
            if name.endswith(EXTENSIONS[layout]):
                shutil.copyfile(os.path.join(BAD, name), os.path.join(folder, "bad_" + name))
    print("seeds written to", os.path.normpath(CORPUS))


if __name__ == "__main__":
    main()

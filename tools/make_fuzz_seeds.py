#!/usr/bin/env python3
"""Writes the seed inputs of the map reader fuzz targets into fuzz/corpus/<layout>/
(fuzz/corpus/tiled/ for the TMX and TMJ readers).

Seeds are small valid maps of each layout plus the broken files of
tests/data/bad for that layout. Inputs the fuzzers found are kept beside
them under their hash names; this script never removes files.
    python3 tools/make_fuzz_seeds.py
"""
import base64
import gzip
import os
import shutil
import struct
import subprocess
import zlib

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


# TMX and TMJ maps against the fuzz target's sheets: tiles0.png (4 x 3
# tiles of 16 pixels, ids 1-12) and tiles1.png (2 x 4, ids 13-20); the
# external tilesets a.tsx and a.tsj are at hand.
TILESETS_TMX = (
    '<tileset firstgid="1" name="a" tilewidth="16" tileheight="16" tilecount="12" columns="4">'
    '<image source="tiles0.png" width="64" height="48"/></tileset>\n'
    '<tileset firstgid="13" source="a.tsx"/>\n')
TILESETS_TMJ = (
    '"tilesets":[{"firstgid":1,"source":"a.tsj"},{"firstgid":13,"name":"b","tilewidth":16,'
    '"tileheight":16,"tilecount":8,"columns":2,"image":"tiles1.png","imagewidth":32,'
    '"imageheight":64}]')
GIDS = [1, 12, 0, 13, 20, 0]


def packed(compression):
    raw = b"".join(struct.pack("<I", g) for g in GIDS)
    if compression == "zlib":
        raw = zlib.compress(raw)
    elif compression == "gzip":
        raw = gzip.compress(raw)
    elif compression == "zstd":
        raw = subprocess.run(["zstd", "-q", "-c"], input=raw, stdout=subprocess.PIPE,
                             check=True).stdout
    return base64.b64encode(raw).decode()


def tmx(layers, extra=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<map orientation="orthogonal" width="3" '
            'height="2" tilewidth="16" tileheight="16"%s>\n%s%s</map>\n'
            % (extra, TILESETS_TMX, layers)).encode()


def tmx_layer(data, attributes, name="L", extra=""):
    return ('<layer name="%s" width="3" height="2"%s><data%s>%s</data></layer>\n'
            % (name, extra, attributes, data))


def tmj(layers, extra=""):
    return ('{"type":"map","orientation":"orthogonal","width":3,"height":2,"tilewidth":16,'
            '"tileheight":16%s,%s,"layers":[%s]}' % (extra, TILESETS_TMJ, layers)).encode()


def tiled_seeds():
    csv = ",".join(str(g) for g in GIDS)
    groups = ('<objectgroup name="Groups"><object x="16" y="0" width="32" height="16"><properties>'
              '<property name="type" type="int" value="5"/><property name="layer" type="int" '
              'value="1"/></properties></object><object x="0" y="0"><ellipse/></object>'
              '</objectgroup><imagelayer name="i"/>\n')
    seeds = {
        "seed_csv.tmx": tmx(tmx_layer(csv, ' encoding="csv"')),
        "seed_xml_tiles.tmx": tmx(tmx_layer("".join('<tile gid="%d"/>' % g for g in GIDS), "")),
        "seed_solids_groups.tmx": tmx(
            '<group name="g">' + tmx_layer(csv, ' encoding="csv"') + "</group>" +
            tmx_layer("0,0,0,0,0,1", ' encoding="csv"', "L2") +
            tmx_layer("1,0,0,0,0,1", ' encoding="csv"', "Solids 1", ' visible="0"') + groups),
        "seed_infinite.tmx": tmx(
            '<layer name="L"><data encoding="csv"><chunk x="-16" y="0" width="3" height="2">'
            + csv + '</chunk><chunk x="0" y="16" width="1" height="1">7</chunk></data></layer>\n',
            ' infinite="1"'),
        "seed_array.tmj": tmj('{"type":"tilelayer","name":"L","width":3,"height":2,"data":[%s]}'
                              % csv),
        "seed_infinite.tmj": tmj(
            '{"type":"tilelayer","name":"L","chunks":[{"x":0,"y":-16,"width":3,"height":2,'
            '"data":[%s]}]},{"type":"group","layers":[{"type":"objectgroup","name":"Groups",'
            '"objects":[{"x":0,"y":0,"width":16,"height":16,"properties":[{"name":"type",'
            '"type":"int","value":3}]}]}]}' % csv, ',"infinite":true'),
        "seed_entities.tmx": b'<?xml version="1.0"?>\n<!DOCTYPE map [<!ENTITY a "aaaa">]>\n'
                             b'<map>&a;</map>\n',
    }
    for c in ["", "zlib", "gzip", "zstd"]:
        attribute = ' encoding="base64"' + (' compression="%s"' % c if c else "")
        seeds["seed_base64_%s.tmx" % (c or "plain")] = tmx(tmx_layer(packed(c), attribute))
        seeds["seed_base64_%s.tmj" % (c or "plain")] = tmj(
            '{"type":"tilelayer","name":"L","width":3,"height":2,"encoding":"base64",'
            '"compression":"%s","data":"%s"}' % (c, packed(c)))
    return seeds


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
    "tiled": tiled_seeds(),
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
            if layout in EXTENSIONS and name.endswith(EXTENSIONS[layout]):
                shutil.copyfile(os.path.join(BAD, name), os.path.join(folder, "bad_" + name))
    print("seeds written to", os.path.normpath(CORPUS))


if __name__ == "__main__":
    main()

"""Fixtures and checks for the comparison of `orvel --render` with the
reference renderer of the TMX/TMJ export.

  tiled_peer.py sheets DIR          two PNG sheets of different widths
  tiled_peer.py map FILE [plain]    a wm2 map over them (see make_map);
                                    plain: without solids and groups
  tiled_peer.py same A.png B.png [LEVELS]
                                    exit 1 unless the decoded RGBA agree
                                    (each channel within LEVELS, 0 unless
                                    given)
  tiled_peer.py view SHOT.png PICTURE.png X Y [LEVELS]
                                    exit 1 unless every opaque pixel of
                                    PICTURE is the screenshot's pixel at
                                    (X, Y) + its position (within LEVELS)
  tiled_peer.py layered DIR         DIR/layered.tmx over the sheets of
                                    DIR/tiles: named layers, a hidden one,
                                    half-covering ones, one in a group
  tiled_peer.py handmade DIR        a TMX map written by hand in each layer
                                    encoding: DIR/hand_{csv,base64,zlib,gzip,
                                    zstd}.tmx over the sheets of DIR/tiles
  tiled_peer.py flipped DIR         DIR/flipped.tmx: tiles of both sheets of
                                    DIR/tiles turned each of the eight ways,
                                    some over others; DIR/unturned.tmx: the
                                    same map without the flips
  tiled_peer.py cells FILE W H [L,X,Y,GID,FLIP]...
                                    a W x H TMX map of two layers over the
                                    sheets of tiles/ beside FILE: tile GID
                                    (1-12 sheet 0, 13-20 sheet 1, as
                                    flipped's) turned by FLIP (diagonal 1,
                                    vertical 2, horizontal 4) at X,Y of layer L
  tiled_peer.py check FILE N [groups]
                                    exit 1 unless the TMX/TMJ file parses and
                                    holds the map's layers and solids, N
                                    tilesets (and, with "groups", its groups)
"""
import base64
import gzip
import json
import os
import struct
import subprocess
import sys
import zlib
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import pngfile  # noqa: E402

T = 16
MAGENTA = (255, 0, 255)


def sheet_rows(cols, rows, seed):
    """A sheet of cols x rows tiles: every tile its own colours, a magenta
    corner (transparent) in every other tile, and a diagonal stripe."""
    out = []
    for y in range(rows * T):
        line = []
        for x in range(cols * T):
            tx, ty, px, py = x // T, y // T, x % T, y % T
            n = ty * cols + tx
            if n % 2 == 1 and px < 5 and py < 5:
                line.append(MAGENTA)
            elif px == py:
                line.append((255 - seed * 40, n * 17 % 256, seed * 90))
            else:
                line.append(((n * 53 + seed * 31) % 256, (px * 13 + seed * 7) % 256, (py * 11 + n * 29) % 256))
        out.append(line)
    return out


def make_sheets(folder):
    os.makedirs(folder, exist_ok=True)
    # Sheet 0 is 4 tiles wide, sheet 1 only 2: a tile number lands on a
    # different column and row of each.
    pngfile.write_png(os.path.join(folder, "tiles0.png"), sheet_rows(4, 3, 0), False)
    pngfile.write_png(os.path.join(folder, "tiles1.png"), sheet_rows(2, 4, 1), False)


def make_map(path, plain=False):
    """7 x 5 cells, 3 layers (layer 2 empty), tiles of both sheets including
    the last row and column of each, solids and two groups. wm2 keeps sheet
    positions; tile numbers follow sheet 0's width (4 tiles)."""
    w, h, layers = 7, 5, 3
    cells = {}
    for y in range(h):
        for x in range(w):
            if (x + y) % 5 != 4:  # some cells stay empty on layer 0
                n = (x + y * w) % 12
                cells[(x, y, 0)] = (n % 4, n // 4, 0)
    # Layer 1: sheet 1 (2 x 4 tiles); number 7 is its last row and column,
    # written as sheet 0's position (3, 1).
    for (x, y, n) in [(0, 0, 7), (1, 1, 1), (2, 2, 6), (3, 3, 5), (6, 4, 7), (5, 0, 2)]:
        cells[(x, y, 1)] = (n % 4, n // 4, 1)
    cells[(6, 0, 1)] = (3, 2, 0)  # sheet 0's last tile over layer 0
    solids = set() if plain else SOLIDS
    data = bytearray(b"WM3!" + struct.pack("<hhB", w, h, layers))
    for y in range(h):
        for x in range(w):
            data.append(1 if (x, y) in solids else 0)
    for layer in range(layers):
        for y in range(h):
            for x in range(w):
                c = cells.get((x, y, layer))
                data += bytes([1, c[0], c[1], c[2]]) if c else b"\0"
    groups = [] if plain else [(5, 1, 1, 2, 3), (1 << 31, 0, 3, 7, 2)]
    data += struct.pack("<h", len(groups))
    for (gtype, gx, gy, gw, gh) in groups:
        data += struct.pack("<ihhhh", gtype - (1 << 32) if gtype >= 1 << 31 else gtype, gx, gy, gw, gh)
    with open(path, "wb") as f:
        f.write(bytes(data))


def near(a, b, levels):
    return all(abs(x - y) <= levels for x, y in zip(a, b))


def same(a, b, levels=0):
    ra, _ = pngfile.read_png(a)
    rb, _ = pngfile.read_png(b)
    if (len(ra), len(ra[0])) != (len(rb), len(rb[0])):
        print("sizes differ: %dx%d and %dx%d" % (len(ra[0]), len(ra), len(rb[0]), len(rb)))
        return 1
    for y, (la, lb) in enumerate(zip(ra, rb)):
        for x, (pa, pb) in enumerate(zip(la, lb)):
            if pa[3] == 0 and pb[3] == 0:
                continue  # fully transparent: the colour carries nothing
            if not near(pa, pb, levels):
                print("pixel (%d, %d) differs: %s and %s" % (x, y, pa, pb))
                return 1
    return 0


SOLIDS = {(1, 1), (4, 2), (6, 4)}


def view(shot, picture, x0, y0, levels=0):
    """The map view against the picture of a plain map."""
    rs, _ = pngfile.read_png(shot)
    rp, _ = pngfile.read_png(picture)
    compared = 0
    for y, line in enumerate(rp):
        for x, p in enumerate(line):
            if p[3] != 255:
                continue
            got = rs[y0 + y][x0 + x][:3]
            if not near(got, p[:3], levels):
                print("picture pixel (%d, %d) is %s, the window shows %s" % (x, y, p[:3], got))
                return 1
            compared += 1
    print("%d opaque pixels agree with the window" % compared)
    return 0 if compared > 0 else 1


def check(path, sheets, with_groups):
    """The file parses; it has Layer 0..2, a hidden Solids 0 layer with three
    solid cells, and the object layer Groups with the two group types or,
    for a layout that keeps no groups, no object layer."""
    if path.endswith(".tmx"):
        root = ET.parse(path).getroot()
        layers = {l.get("name"): l for l in root.iter("layer")}
        solids = layers["Solids 0"]
        assert solids.get("visible") == "0"
        cells = [int(v) for v in solids.find("data").text.replace("\n", "").split(",")]
        types = sorted(int(p.get("value")) for p in root.iter("property") if p.get("name") == "type")
        names = [o.get("name") for o in root.iter("objectgroup")]
        tilesets = [ts.find("image").get("source") for ts in root.iter("tileset")]
        trans = [ts.find("image").get("trans") for ts in root.iter("tileset")]
    else:
        with open(path) as f:
            root = json.load(f)
        layers = {l["name"]: l for l in root["layers"]}
        solids = layers["Solids 0"]
        assert solids["visible"] is False
        cells = solids["data"]
        groups = [l for l in root["layers"] if l["type"] == "objectgroup"]
        names = [l["name"] for l in groups]
        types = sorted(p["value"] for g in groups for o in g["objects"] for p in o["properties"]
                       if p["name"] == "type")
        tilesets = [ts["image"] for ts in root["tilesets"]]
        trans = [ts["transparentcolor"].lstrip("#") for ts in root["tilesets"]]
    for name in ("Layer 0", "Layer 1", "Layer 2"):
        assert name in layers, name
    assert sum(1 for c in cells if c) == 3, cells
    assert names == (["Groups"] if with_groups else []), names
    assert types == (sorted([5, -(1 << 31)]) if with_groups else []), types
    wanted = ["tiles0.png", "tiles1.png"][:sheets]
    assert [os.path.basename(t) for t in tilesets] == wanted, tilesets
    assert not any(os.path.isabs(t) for t in tilesets), tilesets
    assert trans == ["ff00ff"] * sheets, trans
    return 0


def handmade(folder):
    """6 x 4 cells over tiles/tiles0.png (4 x 3 tiles, ids 1-12) and
    tiles/tiles1.png (2 x 4, ids 13-20): two tile layers with each sheet's
    last row and column and empty cells, a hidden "Solids 0" layer and one
    group, the same map in every layer encoding."""
    w, h = 6, 4
    layer0 = [(x + y * w) % 21 for y in range(h) for x in range(w)]
    layer1 = [0] * (w * h)
    for (x, y, gid) in [(0, 0, 20), (5, 3, 12), (2, 1, 13), (3, 2, 14)]:
        layer1[x + y * w] = gid
    solids = [1 if (x + y) % 4 == 0 else 0 for y in range(h) for x in range(w)]

    def data(gids, encoding):
        if encoding == "csv":
            return ' encoding="csv">\n%s\n' % ",".join(str(g) for g in gids)
        raw = b"".join(struct.pack("<I", g) for g in gids)
        attributes = ' encoding="base64"'
        if encoding == "zlib":
            raw = zlib.compress(raw)
        elif encoding == "gzip":
            raw = gzip.compress(raw)
        elif encoding == "zstd":
            raw = subprocess.run(["zstd", "-q", "-c"], input=raw, stdout=subprocess.PIPE,
                                 check=True).stdout
        if encoding != "base64":
            attributes += ' compression="%s"' % encoding
        return '%s>\n   %s\n  ' % (attributes, base64.b64encode(raw).decode())

    for encoding in ["csv", "base64", "zlib", "gzip", "zstd"]:
        layers = ""
        for i, (name, gids, hidden) in enumerate(
                [("ground", layer0, False), ("top", layer1, False), ("Solids 0", solids, True)]):
            layers += (' <layer id="%d" name="%s" width="%d" height="%d"%s>\n  <data%s</data>\n'
                       ' </layer>\n' % (i + 1, name, w, h, ' visible="0"' if hidden else "",
                                        data(gids, encoding)))
        text = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" '
                'height="%d" tilewidth="16" tileheight="16" infinite="0" nextlayerid="5" '
                'nextobjectid="2">\n'
                ' <tileset firstgid="1" name="rocks" tilewidth="16" tileheight="16" tilecount="12" '
                'columns="4">\n  <image source="tiles/tiles0.png" trans="ff00ff" width="64" '
                'height="48"/>\n </tileset>\n'
                ' <tileset firstgid="13" name="plants" tilewidth="16" tileheight="16" '
                'tilecount="8" columns="2">\n  <image source="tiles/tiles1.png" trans="ff00ff" '
                'width="32" height="64"/>\n </tileset>\n%s'
                ' <objectgroup id="4" name="Groups">\n  <object id="1" x="16" y="32" width="48" '
                'height="16">\n   <properties>\n    <property name="type" type="int" value="6"/>\n'
                '   </properties>\n  </object>\n </objectgroup>\n</map>\n' % (w, h, layers))
        with open(os.path.join(folder, "hand_%s.tmx" % encoding), "w") as f:
            f.write(text)


def tmx(w, h, next_layer, body):
    """A TMX map of w x h cells of 16 pixels over tiles/tiles0.png (ids 1-12)
    and tiles/tiles1.png (ids 13-20), with the layers of `body`."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<map version="1.8" orientation="orthogonal" renderorder="right-down" width="%d" '
            'height="%d" tilewidth="16" tileheight="16" infinite="0" nextlayerid="%d" '
            'nextobjectid="1">\n'
            ' <tileset firstgid="1" name="rocks" tilewidth="16" tileheight="16" tilecount="12" '
            'columns="4">\n  <image source="tiles/tiles0.png" trans="ff00ff" width="64" '
            'height="48"/>\n </tileset>\n'
            ' <tileset firstgid="13" name="plants" tilewidth="16" tileheight="16" '
            'tilecount="8" columns="2">\n  <image source="tiles/tiles1.png" trans="ff00ff" '
            'width="32" height="64"/>\n </tileset>\n%s</map>\n' % (w, h, next_layer, body))


def csv_layer(i, name, w, h, gids, extra=""):
    return (' <layer id="%d" name="%s" width="%d" height="%d"%s>\n  <data encoding="csv">\n'
            '%s\n</data>\n </layer>\n' % (i, name, w, h, extra, ",".join(str(g) for g in gids)))


LAYERED_NAMES = ["ground", "veiled mist", "Hidden roof", "fog 0.49"]


def layered(folder):
    """6 x 4 cells over tiles/tiles0.png and tiles/tiles1.png (as handmade):
    "ground" everywhere but two cells; inside the group "veil" (opacity 0.8)
    "veiled mist" at opacity 0.5 (drawn at 0.4); "Hidden roof" hidden, over
    every cell; "fog 0.49" at opacity 0.49 over a few cells, one of them
    empty below."""
    w, h = 6, 4
    ground = [0 if (x, y) in [(1, 1), (4, 2)] else 1 + (x + y * w) % 12
              for y in range(h) for x in range(w)]
    mist = [13 + (x + y) % 8 if (x + y) % 2 == 0 else 0 for y in range(h) for x in range(w)]
    roof = [5] * (w * h)
    fog = [0] * (w * h)
    for (x, y, gid) in [(0, 0, 20), (1, 1, 3), (5, 3, 12), (2, 2, 14)]:
        fog[x + y * w] = gid

    def layer(i, name, gids, extra):
        return csv_layer(i, name, w, h, gids, extra)
    body = (layer(1, LAYERED_NAMES[0], ground, "") +
            ' <group id="2" name="veil" opacity="0.8">\n' +
            layer(3, LAYERED_NAMES[1], mist, ' opacity="0.5"') + ' </group>\n' +
            layer(4, LAYERED_NAMES[2], roof, ' visible="0"') +
            layer(5, LAYERED_NAMES[3], fog, ' opacity="0.49"'))
    text = tmx(w, h, 6, body)
    with open(os.path.join(folder, "layered.tmx"), "w") as f:
        f.write(text)


FLIP_BITS = [0, 0x20000000, 0x40000000, 0x60000000, 0x80000000, 0xA0000000, 0xC0000000, 0xE0000000]


def flipped(folder):
    """8 x 2 cells over tiles/tiles0.png (ids 1-12) and tiles/tiles1.png (ids
    13-20): column f of row 0 holds a tile of sheet 0 turned by flip f
    (diagonal 1, vertical 2, horizontal 4), row 1 a tile of sheet 1 turned by
    7 - f; a second layer lays turned tiles with transparent corners over
    some of them."""
    w, h = 8, 2
    ground = [(2 + x) | FLIP_BITS[x] for x in range(w)] + [(13 + x) | FLIP_BITS[7 - x] for x in range(w)]
    top = [0] * (w * h)
    for (x, y, gid, f) in [(1, 0, 14, 5), (6, 0, 2, 3), (3, 1, 4, 6), (7, 1, 16, 1)]:
        top[x + y * w] = gid | FLIP_BITS[f]
    for name, strip in [("flipped.tmx", False), ("unturned.tmx", True)]:
        layers = ""
        for i, (layer, gids) in enumerate([("ground", ground), ("top", top)]):
            if strip:
                gids = [g & 0x1FFFFFFF for g in gids]
            layers += csv_layer(i + 1, layer, w, h, gids)
        text = tmx(w, h, 3, layers)
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)


def cells(path, w, h, entries):
    layers = [[0] * (w * h) for _ in range(2)]
    for entry in entries:
        layer, x, y, gid, flip = (int(v) for v in entry.split(","))
        layers[layer][x + y * w] = gid | FLIP_BITS[flip]
    body = "".join(csv_layer(i + 1, "layer %d" % i, w, h, gids) for i, gids in enumerate(layers))
    text = tmx(w, h, 3, body)
    with open(path, "w") as f:
        f.write(text)


def main():
    cmd = sys.argv[1]
    if cmd == "sheets":
        make_sheets(sys.argv[2])
    elif cmd == "map":
        make_map(sys.argv[2], sys.argv[3:] == ["plain"])
    elif cmd == "same":
        sys.exit(same(sys.argv[2], sys.argv[3], int((sys.argv[4:] or [0])[0])))
    elif cmd == "view":
        sys.exit(view(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]),
                      int((sys.argv[6:] or [0])[0])))
    elif cmd == "layered":
        layered(sys.argv[2])
    elif cmd == "handmade":
        handmade(sys.argv[2])
    elif cmd == "flipped":
        flipped(sys.argv[2])
    elif cmd == "cells":
        cells(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:])
    elif cmd == "check":
        sys.exit(check(sys.argv[2], int(sys.argv[3]), sys.argv[4:] == ["groups"]))


if __name__ == "__main__":
    main()

"""Writes the 256 x 256 x 16 TMX map of the map benchmarks, in two forms.

Usage: make_bench_map.py OUT_DIR

OUT_DIR/own/map.tmx      the map on its own tilesets: three external .tsx
                         files in tilesets/, their images in images/ under
                         names of their own (ground.png, walls.png,
                         props.png), as a map made in another editor has them;
OUT_DIR/folder/map.tmx   the same cells on the same pixels, its three .tsx
                         tilesets naming the sheets of the tiles folder
                         OUT_DIR/folder/tiles (tiles0.png to tiles2.png), as
                         our own export writes them (open it with -tiles).

Every sheet is 16 x 16 tiles of 16 pixels, made here (no copied art). Layer 0
is full (ground), layers 1 to 15 about a third full (walls and props on
transparent pixels). Every opaque pixel of every tile has the green level
SIGNATURE_GREEN and nothing else of the map does, so a screen poll can tell
the map's pixels from an editor's own (bench_open_map.cpp counts them).
Deterministic: the same files every run.
"""
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))

from pngfile import write_png  # noqa: E402

T = 16
SHEET_TILES = 16
SIZE = 256
LAYERS = 16
SIGNATURE_GREEN = 0xA7  # bench_open_map.cpp counts pixels of this green level
SHEETS = ("ground", "walls", "props")


def sheet_image(kind):
    """A sheet of 16 x 16 tiles: ground tiles opaque, walls and props shapes
    on transparent pixels; every opaque pixel's green is SIGNATURE_GREEN."""
    rows = [[(0, 0, 0, 0)] * (T * SHEET_TILES) for _ in range(T * SHEET_TILES)]
    for n in range(SHEET_TILES * SHEET_TILES):
        tx, ty = n % SHEET_TILES * T, n // SHEET_TILES * T
        r, b = (n * 37) % 256, (n * 91 + 40) % 256
        for y in range(T):
            for x in range(T):
                if kind == "ground":
                    shade = 24 if (x * 3 + y * 5 + n) % 11 == 0 else 0
                    px = (max(r - shade, 0), SIGNATURE_GREEN, b, 255)
                elif kind == "walls":
                    if y < 4 + n % 5 or (y % 5 == 0 and x % 7 == n % 7):
                        continue
                    px = (r, SIGNATURE_GREEN, b // 2, 255)
                else:
                    cx, cy = x - 7.5, y - 7.5
                    if cx * cx + cy * cy > (3 + n % 5) ** 2:
                        continue
                    px = (255 - r // 2, SIGNATURE_GREEN, b, 255)
                rows[ty + y][tx + x] = px
    return rows


def layer_rows(rng, layer):
    """The gids of one layer (firstgid 1, 257 and 513 for the three sheets),
    built from 64 row patterns so that writing stays quick."""
    patterns = []
    for _ in range(64):
        row = []
        for _ in range(SIZE):
            if layer == 0:
                row.append(1 + rng.randrange(256))
            elif rng.random() < 0.33:
                row.append((257 if rng.random() < 0.5 else 513) + rng.randrange(256))
            else:
                row.append(0)
        patterns.append(",".join(map(str, row)))
    return [patterns[rng.randrange(64)] for _ in range(SIZE)]


def write_map(path, tileset_sources, layers):
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n')
        f.write('<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
                'renderorder="right-down" width="%d" height="%d" tilewidth="%d" '
                'tileheight="%d" infinite="0" nextlayerid="%d" nextobjectid="1">\n'
                % (SIZE, SIZE, T, T, LAYERS + 1))
        for i, source in enumerate(tileset_sources):
            f.write(' <tileset firstgid="%d" source="%s"/>\n' % (1 + 256 * i, source))
        for i, rows in enumerate(layers):
            f.write(' <layer id="%d" name="Layer %d" width="%d" height="%d">\n'
                    '  <data encoding="csv">\n' % (i + 1, i + 1, SIZE, SIZE))
            f.write(",\n".join(rows))
            f.write("\n</data>\n </layer>\n")
        f.write("</map>\n")


def write_tileset(path, name, image):
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<tileset version="1.8" tiledversion="1.8.2" name="%s" tilewidth="%d" '
                'tileheight="%d" tilecount="%d" columns="%d">\n'
                ' <image source="%s" width="%d" height="%d"/>\n</tileset>\n'
                % (name, T, T, SHEET_TILES * SHEET_TILES, SHEET_TILES, image, T * SHEET_TILES,
                   T * SHEET_TILES))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_bench_map.py OUT_DIR")
    out = sys.argv[1]
    rng = random.Random(32)
    layers = [layer_rows(rng, layer) for layer in range(LAYERS)]
    images = {kind: sheet_image(kind) for kind in SHEETS}
    own, folder = os.path.join(out, "own"), os.path.join(out, "folder")
    for d in ("tilesets", "images"):
        os.makedirs(os.path.join(own, d), exist_ok=True)
    for d in ("tilesets", "tiles"):
        os.makedirs(os.path.join(folder, d), exist_ok=True)
    for i, kind in enumerate(SHEETS):
        write_png(os.path.join(own, "images", kind + ".png"), images[kind], True)
        write_png(os.path.join(folder, "tiles", "tiles%d.png" % i), images[kind], True)
        write_tileset(os.path.join(own, "tilesets", kind + ".tsx"), kind,
                      "../images/%s.png" % kind)
        write_tileset(os.path.join(folder, "tilesets", kind + ".tsx"), kind,
                      "../tiles/tiles%d.png" % i)
    for d in (own, folder):
        write_map(os.path.join(d, "map.tmx"), ["tilesets/%s.tsx" % k for k in SHEETS], layers)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the demo tile sheets assets/demo/tiles0.png and tiles1.png.

Run from anywhere: python3 tools/make_demo_tiles.py [output folder]. Both
sheets are 256 x 256 pixels, sixteen 16-pixel tiles a side, RGB with magenta
(255, 0, 255) wherever a tile is transparent; the editor turns magenta into
alpha when it loads a sheet. Output is deterministic.

Sheet 0 is ground. Row 0: plain grass, dirt, sand, cobbles, water and rock.
Rows 1-9: blocks five tiles wide, one per pair of grounds (dirt, sand and
cobbles in grass; water in grass and in sand, deep in shallow water; grass
in dirt, dirt in sand, and sand in water for islands). In each block the
left 3 x 3 tiles paint a patch with its edges and outer corners, the next two
columns of the first two rows are the inner corners (the notch at south-east,
south-west / north-east, north-west), and below them sits a small round patch.
Rows 10-12: narrow dirt paths, cobbled roads and streams through grass;
column c leaves the tile toward the sides in c + 1 (1 north, 2 east, 4 south,
8 west).

Sheet 1 holds walls, floors and roofs in rows 0-2 (with windows, a door, a
torch, stairs, a ladder and bridges) and from row 3 on props on transparent
ground: trees, a lamp post, bushes, rocks, flowers, signs, chests, barrels,
crates, fences, a pot, water plants, a campfire, a gravestone, hay, a bench
and a well.
"""

import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pngfile import write_png  # noqa: E402

T = 16                       # tile edge in pixels
SHEET_TILES = 16             # tiles per sheet row and column
MAGENTA = (255, 0, 255)
INK = (40, 30, 44)           # outline of props

# Colour ramps, darkest first.
GRASS = [(58, 128, 56), (78, 156, 64), (98, 178, 74), (132, 204, 92)]
DIRT = [(104, 68, 44), (134, 92, 58), (156, 110, 70), (182, 136, 92)]
SAND = [(204, 170, 110), (222, 194, 132), (236, 212, 152), (248, 230, 180)]
STONE = [(78, 82, 94), (118, 122, 134), (146, 150, 160), (180, 184, 192)]
WATER = [(36, 92, 184), (50, 118, 214), (72, 144, 232), (170, 214, 252)]
DEEP = [(22, 56, 130), (30, 74, 160), (44, 96, 190), (110, 160, 230)]
BRICK = [(112, 44, 36), (160, 66, 48), (188, 88, 62), (212, 126, 96)]
MORTAR = [(120, 112, 108), (168, 160, 152), (196, 190, 182)]
WOOD = [(92, 56, 34), (128, 82, 48), (160, 108, 62), (192, 142, 88)]
LEAF = [(34, 96, 52), (52, 132, 62), (80, 164, 70), (134, 200, 90)]
AUTUMN = [(150, 60, 30), (196, 96, 40), (228, 142, 52), (250, 196, 90)]
PINE = [(22, 74, 58), (34, 102, 72), (56, 132, 84), (104, 170, 104)]
ROCK = [(74, 76, 88), (110, 112, 124), (144, 146, 156), (188, 190, 198)]
ROOF_RED = [(110, 34, 34), (154, 50, 46), (190, 72, 60), (222, 116, 92)]
ROOF_BLUE = [(38, 50, 100), (54, 74, 138), (76, 102, 172), (124, 150, 208)]
METAL = [(70, 70, 80), (120, 122, 132), (170, 172, 182), (226, 228, 236)]
GOLD = [(150, 100, 20), (210, 160, 30), (250, 206, 60), (255, 242, 160)]


def noise(x, y, seed):
    """Deterministic hash of integer coordinates to [0, 1)."""
    v = (x * 374761393 + y * 668265263 + seed * 2246822519 + 12345) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((v ^ (v >> 16)) & 0xFFFFFF) / 16777216.0


def darker(c, k=0.75):
    return tuple(int(v * k) for v in c)


# Pixel canvas --------------------------------------------------------------

class Pix:
    """A pixel image whose cells are RGB tuples or None (transparent)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.p = [[None] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def get(self, x, y):
        return self.p[y][x] if 0 <= x < self.w and 0 <= y < self.h else None

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0 <= x < x1, y0 <= y < y1; c may be a function (x, y) -> colour."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.set(x, y, c(x, y) if callable(c) else c)

    def disc(self, cx, cy, r, c):
        """Fills pixels whose centres lie within r of (cx, cy)."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.set(x, y, c(x, y) if callable(c) else c)

    def oval(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, c(x, y) if callable(c) else c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def outline(self, c=INK):
        """Gives every opaque region a one-pixel outline on its transparent side."""
        edge = [(x, y) for y in range(self.h) for x in range(self.w)
                if self.p[y][x] is None and any(
                    self.get(x + dx, y + dy) not in (None, c)
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))]
        for x, y in edge:
            self.p[y][x] = c

    def tile(self, tx, ty):
        """The 16 x 16 tile at tile position (tx, ty) of this image."""
        return [row[tx * T:(tx + 1) * T] for row in self.p[ty * T:(ty + 1) * T]]


def ball(ramp, cx, cy, r, lx=-0.55, ly=-0.8, grain=0):
    """Shader of a sphere lit from the upper left, picking from a four-colour ramp."""
    def f(x, y):
        nx, ny = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
        t = -(nx * lx + ny * ly)
        if grain:
            t += (noise(x, y, grain) - 0.5) * 0.35
        if t > 0.45:
            return ramp[3]
        if t > 0.0:
            return ramp[2]
        if t > -0.5:
            return ramp[1]
        return ramp[0]
    return f


def shade_x(ramp, x0, x1):
    """Shader of a cylinder standing upright, lit from the left."""
    def f(x, y):
        t = (x + 0.5 - x0) / float(x1 - x0)
        return ramp[3] if t < 0.2 else ramp[2] if t < 0.55 else ramp[1] if t < 0.85 else ramp[0]
    return f


# Ground textures: functions of tile-local (x, y) so that tiles join seamlessly.

def tex_grass(seed=1, flowers=0):
    """Grass; with flowers > 0, that many small flowers kept clear of the tile edges."""
    petals = [(250, 236, 110), (255, 255, 255), (240, 120, 160), (150, 170, 255)]
    blooms = {}
    for i in range(flowers):
        fx = 2 + (i % 2) * 7 + int(noise(i, 0, seed + 9) * 5)
        fy = 2 + (i // 2 % 2) * 7 + int(noise(i, 1, seed + 9) * 5)
        colour = petals[int(noise(i, 2, seed + 9) * len(petals))]
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            blooms[(fx + dx, fy + dy)] = colour
        blooms[(fx, fy)] = (250, 190, 60) if colour != petals[0] else (230, 120, 40)
        blooms[(fx + 1, fy + 1)] = GRASS[0]

    def f(x, y):
        if (x, y) in blooms:
            return blooms[(x, y)]
        n = noise(x, y, seed)
        c = GRASS[1]
        if n < 0.10:
            c = GRASS[0]
        elif n > 0.86:
            c = GRASS[2]
        # Short blades: a light tip over a dark root.
        if noise(x, (y + 1) % T, seed + 7) > 0.93:
            c = GRASS[0]
        if noise(x, y, seed + 7) > 0.93:
            c = GRASS[3]
        return c
    return f


def tex_dirt(seed=2):
    def f(x, y):
        n = noise(x, y, seed)
        c = DIRT[1]
        if n < 0.12:
            c = DIRT[0]
        elif n > 0.84:
            c = DIRT[2]
        if noise(x, y, seed + 5) > 0.95:
            c = DIRT[3]
        elif noise(x, (y - 1) % T, seed + 5) > 0.95:
            c = DIRT[0]
        return c
    return f


def tex_sand(seed=3):
    def f(x, y):
        n = noise(x, y, seed)
        c = SAND[2]
        if n < 0.14:
            c = SAND[1]
        elif n > 0.9:
            c = SAND[3]
        # Faint ripples.
        if (y * 2 + int(3 * math.sin((x + seed) * 2 * math.pi / T))) % 8 == 0 and n > 0.4:
            c = SAND[1]
        return c
    return f


def _cobble_points(seed, count=6):
    return [(noise(i, 0, seed) * T, noise(i, 1, seed) * T) for i in range(count)]


def tex_cobble(seed=4, ramp=STONE):
    pts = _cobble_points(seed)

    def f(x, y):
        px, py = x + 0.5, y + 0.5
        d = []
        for i, (qx, qy) in enumerate(pts):
            dx = min(abs(px - qx), T - abs(px - qx))
            dy = min(abs(py - qy), T - abs(py - qy))
            d.append((math.hypot(dx, dy), i, qx, qy))
        d.sort()
        if d[1][0] - d[0][0] < 1.1:
            return ramp[0]
        # Lighter toward each stone's upper left.
        qx, qy = d[0][2], d[0][3]
        ox = ((px - qx + T / 2) % T) - T / 2
        oy = ((py - qy + T / 2) % T) - T / 2
        t = -(ox + oy) * 0.25 + (noise(d[0][1], 3, seed) - 0.5)
        return ramp[3] if t > 0.9 else ramp[2] if t > -0.6 else ramp[1]
    return f


def tex_water(seed=5, ramp=WATER):
    waves = [(int(noise(i, 0, seed) * T), int(noise(i, 1, seed) * T)) for i in range(4)]

    def f(x, y):
        c = ramp[1]
        if noise(x, y, seed) > 0.9:
            c = ramp[2]
        for wx, wy in waves:
            if y == wy and (x - wx) % T in (0, 1, 2, 3):
                c = ramp[3] if (x - wx) % T in (1, 2) else ramp[2]
            if y == (wy + 1) % T and (x - wx) % T in (0, 3):
                c = ramp[2]
        return c
    return f


def texture_tile(tex):
    return [[tex(x, y) for x in range(T)] for y in range(T)]


# Transitions -----------------------------------------------------------------

EDGE = 5          # how far the boundary lies from the outside of a 3 x 3 block
CORNER_R = 6.0    # rounding of outer corners
NOTCH_R = 3.0     # rounding of inner corners


def _wobble(x, y):
    """Periodic boundary wiggle: the same at both sides of every tile edge."""
    w = 2 * math.pi / T
    return (0.9 * math.sin(w * x + 0.7) + 0.5 * math.sin(2 * w * x + 2.1)
            + 0.9 * math.sin(w * y + 1.9) + 0.5 * math.sin(2 * w * y + 0.3)) * 0.75


def _roundrect_sdf(px, py, x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hw, hh = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def blend_block(inner, outer, inner_rim=None, outer_rim=None):
    """Tiles of a patch of `inner` ground set into `outer` ground.

    Returns a dict: the 3 x 3 block under keys (col, row) 0..2 (its centre is
    all inner), the four inner corners under 'ne', 'nw', 'se', 'sw' (mostly
    inner with a notch of outer ground at that corner) and 'spot', a small
    round patch of inner inside one tile. The rims are functions (x, y) ->
    colour used for the pixel row on each side of the boundary, or None.
    """
    def render(w, h, sdf_a):
        img = [[None] * w for _ in range(h)]
        for y in range(h):
            for x in range(w):
                lx, ly = x % T, y % T
                d = sdf_a(x + 0.5, y + 0.5) + _wobble(lx + 0.5, ly + 0.5)
                if d < 0:
                    c = inner_rim(lx, ly) if inner_rim and d > -1.15 else inner(lx, ly)
                else:
                    c = outer_rim(lx, ly) if outer_rim and d < 1.15 else outer(lx, ly)
                img[y][x] = c
        return img

    def cut(img, tx, ty):
        return [row[tx * T:(tx + 1) * T] for row in img[ty * T:(ty + 1) * T]]

    out = {}
    blob = render(3 * T, 3 * T, lambda x, y: _roundrect_sdf(x, y, EDGE, EDGE, 3 * T - EDGE,
                                                            3 * T - EDGE, CORNER_R))
    for ty in range(3):
        for tx in range(3):
            out[(tx, ty)] = cut(blob, tx, ty)
    notch = render(2 * T, 2 * T, lambda x, y: -_roundrect_sdf(x, y, T - EDGE, T - EDGE, T + EDGE,
                                                              T + EDGE, NOTCH_R))
    out["se"], out["sw"] = cut(notch, 0, 0), cut(notch, 1, 0)
    out["ne"], out["nw"] = cut(notch, 0, 1), cut(notch, 1, 1)
    out["spot"] = render(T, T, lambda x, y: math.hypot(x - 8, y - 8) - 5.2)
    return out


def path_tile(mask, inner, outer, inner_rim=None, outer_rim=None, half=4.2):
    """A narrow band of `inner` ground through `outer`, leaving the tile toward the
    sides in mask (1 north, 2 east, 4 south, 8 west); it ends round in the middle
    when only one side is set."""
    ends = [(8.0, -4.0), (20.0, 8.0), (8.0, 20.0), (-4.0, 8.0)]
    arms = [ends[i] for i in range(4) if mask & (1 << i)]

    def seg(px, py, bx, by):
        ax, ay = 8.0, 8.0
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - dx * t, py - ay - dy * t)

    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            px, py = x + 0.5, y + 0.5
            d = min(seg(px, py, bx, by) for bx, by in arms) - half
            d += _wobble(px, py) * 0.6
            if d < 0:
                c = inner_rim(x, y) if inner_rim and d > -1.15 else inner(x, y)
            else:
                c = outer_rim(x, y) if outer_rim and d < 1.15 else outer(x, y)
            img[y][x] = c
    return img


# Sheet assembly --------------------------------------------------------------

class Sheet:
    def __init__(self):
        self.p = [[MAGENTA] * (SHEET_TILES * T) for _ in range(SHEET_TILES * T)]

    def put(self, tx, ty, tile):
        for y in range(T):
            for x in range(T):
                c = tile[y][x]
                self.p[ty * T + y][tx * T + x] = MAGENTA if c is None else c

    def put_sprite(self, tx, ty, pix):
        """Places a multi-tile Pix with its top-left tile at (tx, ty)."""
        for j in range(pix.h // T):
            for i in range(pix.w // T):
                self.put(tx + i, ty + j, pix.tile(i, j))

    def put_block(self, tx, ty, block):
        for (i, j) in [(i, j) for j in range(3) for i in range(3)]:
            self.put(tx + i, ty + j, block[(i, j)])
        self.put(tx + 3, ty, block["se"])
        self.put(tx + 4, ty, block["sw"])
        self.put(tx + 3, ty + 1, block["ne"])
        self.put(tx + 4, ty + 1, block["nw"])
        self.put(tx + 3, ty + 2, block["spot"])


def sheet_ground():
    s = Sheet()
    grass = tex_grass(1)
    dirt = tex_dirt(2)
    sand = tex_sand(3)
    cobble = tex_cobble(4)
    water = tex_water(5)
    deep = tex_water(6, DEEP)

    # Row 0: plain ground.
    plain = [tex_grass(1), tex_grass(21), tex_grass(31, flowers=1), tex_grass(41, flowers=3),
             tex_dirt(2), tex_dirt(22), tex_sand(3), tex_sand(23), tex_cobble(4),
             tex_cobble(24), tex_water(5), tex_water(25), tex_water(6, DEEP),
             tex_cobble(44, ROCK)]
    for i, tex in enumerate(plain):
        s.put(i, 0, texture_tile(tex))

    def rim(ramp, k):
        return lambda x, y: ramp[k]

    # Rows 1-3 and 4-6: blocks of one ground set into another, five columns each.
    s.put_block(0, 1, blend_block(dirt, grass, rim(DIRT, 0), rim(GRASS, 0)))
    s.put_block(5, 1, blend_block(sand, grass, rim(SAND, 1), rim(GRASS, 0)))
    s.put_block(10, 1, blend_block(cobble, grass, rim(STONE, 0), rim(GRASS, 0)))
    s.put_block(0, 4, blend_block(water, grass, rim(WATER, 0), rim(DIRT, 1)))
    s.put_block(5, 4, blend_block(water, sand, rim(WATER, 3), rim(SAND, 1)))
    s.put_block(10, 4, blend_block(deep, water, rim(DEEP, 1), rim(WATER, 2)))
    s.put_block(0, 7, blend_block(grass, dirt, rim(GRASS, 3), rim(DIRT, 0)))
    s.put_block(5, 7, blend_block(dirt, sand, rim(DIRT, 0), rim(SAND, 1)))
    s.put_block(10, 7, blend_block(sand, water, rim(SAND, 3), rim(WATER, 3)))

    # Rows 10-12: narrow paths, roads and streams; column = mask - 1 of the
    # sides the band leaves by (1 north, 2 east, 4 south, 8 west).
    for mask in range(1, 16):
        s.put(mask - 1, 10, path_tile(mask, dirt, grass, rim(DIRT, 0), rim(GRASS, 0)))
        s.put(mask - 1, 11, path_tile(mask, cobble, grass, rim(STONE, 0), rim(GRASS, 0), 5.0))
        s.put(mask - 1, 12, path_tile(mask, water, grass, rim(WATER, 0), rim(DIRT, 1), 4.6))
    return s


# Walls, floors and roofs: opaque tiles that repeat in both directions --------

def tile_bricks(seed=7, cracked=False):
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            row = y // 4
            bx = (x + (4 if row % 2 else 0)) % T
            brick = (bx // 8, row)
            if y % 4 == 3 or bx % 8 == 7:
                c = MORTAR[1] if noise(x, y, seed) > 0.2 else MORTAR[0]
            else:
                base = BRICK[2] if noise(*brick, seed) > 0.45 else BRICK[1]
                c = base
                if y % 4 == 0:
                    c = BRICK[3] if base == BRICK[2] else BRICK[2]
                elif y % 4 == 2 or bx % 8 == 6:
                    c = BRICK[0] if base == BRICK[1] else BRICK[1]
                if noise(x, y, seed + 1) > 0.93:
                    c = BRICK[0]
            img[y][x] = c
    if cracked:
        for x, y in ((4, 1), (5, 2), (5, 4), (6, 5), (6, 6), (7, 8), (8, 9), (8, 10), (9, 12),
                     (10, 13), (10, 14)):
            img[y][x] = (60, 26, 24)
    return img


def tile_stone_blocks(seed=8, moss=False):
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            row = y // 8
            bx = (x + (8 if row % 2 else 0)) % T
            block = (bx // 16, row)
            ly, lx = y % 8, bx % 16
            if ly == 7 or lx == 15:
                c = STONE[0]
            elif ly == 0 or lx == 0:
                c = STONE[3]
            elif ly == 6 or lx == 14:
                c = STONE[1]
            else:
                c = STONE[2] if noise(*block, seed) > 0.3 else (138, 140, 150)
                if noise(x, y, seed) > 0.9:
                    c = STONE[1]
            if moss and (noise(x, y, seed + 3) > 0.55 and (ly < 3 or lx < 2)
                         or noise(x // 2, y // 2, seed + 4) > 0.86):
                c = LEAF[2] if noise(x, y, seed + 5) > 0.5 else LEAF[1]
            img[y][x] = c
    return img


def tile_wall_top(seed=9):
    """The flat top of a stone wall seen from above."""
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            c = (96, 100, 112) if noise(x, y, seed) > 0.15 else STONE[0]
            if (x + (4 if (y // 4) % 2 else 0)) % 8 == 0 or y % 4 == 0:
                c = (70, 74, 86)
            img[y][x] = c
    return img


def tile_planks(seed=10, vertical=False):
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            u, v = (y, x) if vertical else (x, y)
            plank = v // 4
            joint = (plank * 7 + 3) % T
            if v % 4 == 3:
                c = WOOD[0]
            elif u == joint:
                c = WOOD[0]
            else:
                c = WOOD[2] if noise(plank, 0, seed) > 0.4 else (150, 100, 58)
                if v % 4 == 0:
                    c = WOOD[3]
                if noise(u // 3, v, seed + 1) > 0.8:
                    c = WOOD[1]
                if (u - joint) % T in (1, T - 1) and v % 4 == 1:
                    c = METAL[1]
            img[y][x] = c
    return img


def tile_flagstones(seed=11):
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            cell = (x // 8, y // 8)
            if x % 8 == 7 or y % 8 == 7:
                c = (116, 108, 96)
            else:
                k = noise(*cell, seed)
                c = (196, 186, 164) if k > 0.5 else (180, 170, 150)
                if x % 8 == 0 or y % 8 == 0:
                    c = (214, 206, 188)
                if noise(x, y, seed + 1) > 0.92:
                    c = (160, 150, 132)
            img[y][x] = c
    return img


def tile_checker():
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            dark = ((x // 8) + (y // 8)) % 2 == 1
            c = (60, 58, 72) if dark else (226, 222, 214)
            if noise(x, y, 12) > 0.9:
                c = (78, 76, 92) if dark else (204, 200, 192)
            img[y][x] = c
    return img


def tile_shingles(ramp):
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            row = y // 4
            lx = (x + (4 if row % 2 else 0)) % 8
            ly = y % 4
            # Rounded scales: darker toward the lower edge and the sides of each scale.
            if ly == 3 and lx in (0, 7) or ly == 3 and lx in (1, 6):
                c = ramp[0]
            elif ly == 3 or lx == 0:
                c = ramp[1]
            elif ly == 0:
                c = ramp[3]
            else:
                c = ramp[2]
            img[y][x] = c
    return img


def tile_logs():
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            ly = y % 4
            c = [WOOD[3], WOOD[2], WOOD[1], WOOD[0]][ly]
            if noise(x // 4, y, 13) > 0.8 and ly in (1, 2):
                c = WOOD[1]
            img[y][x] = c
    return img


def tile_hedge():
    return texture_tile(lambda x, y: [LEAF[0], LEAF[1], LEAF[1], LEAF[2], LEAF[2], LEAF[3]][
        int(noise(x, y, 14) * 4 + (1 if (x + y) % 5 == 0 else 0) + (1 if y % 8 < 3 else 0))])


def tile_dungeon():
    def f(x, y):
        c = (58, 54, 66) if noise(x, y, 15) > 0.2 else (48, 44, 56)
        if x % 8 == 0 or (y + (4 if (x // 8) % 2 else 0)) % 8 == 0:
            c = (36, 32, 42)
        return c
    return texture_tile(f)


def wall_window(base):
    """A wall tile with an arched window in it."""
    img = [row[:] for row in base]
    for y in range(2, 14):
        for x in range(4, 12):
            inside = y >= 6 or (x + 0.5 - 8) ** 2 + (y + 0.5 - 6) ** 2 <= 16
            edge = y >= 5 or (x + 0.5 - 8) ** 2 + (y + 0.5 - 6) ** 2 <= 25
            if not edge:
                continue
            if 5 <= x <= 10 and 3 <= y <= 12 and inside and not (x in (4, 11) or y == 13):
                c = (90, 150, 210) if (x + y) % 7 else (170, 210, 240)
                if x == 7 or y == 8:
                    c = (60, 48, 40)
            else:
                c = (60, 48, 40)
            img[y][x] = c
    for x in range(3, 13):
        img[13][x] = STONE[3]
        img[14][x] = STONE[1]
    return img


def door_sprite():
    """A wooden door two tiles high, in a stone frame."""
    p = Pix(T, 2 * T)
    p.rect(0, 0, T, 2 * T, lambda x, y: tile_stone_blocks(8)[y % T][x])
    for y in range(4, 2 * T):
        for x in range(2, 14):
            if y < 8 and (x + 0.5 - 8) ** 2 + (y + 0.5 - 8) ** 2 > 36:
                continue
            if x in (2, 13) or (y < 8 and (x + 0.5 - 8) ** 2 + (y + 0.5 - 8) ** 2 > 25):
                c = (60, 40, 28)
            else:
                c = WOOD[2] if (x - 3) % 3 else WOOD[1]
                if y in (12, 24):
                    c = METAL[1]
            p.set(x, y, c)
    p.set(11, 18, GOLD[2])
    p.set(11, 19, GOLD[0])
    return p


def torch_on_wall():
    img = tile_bricks(16)
    p = Pix(T, T)
    p.rect(7, 7, 9, 14, WOOD[1])
    p.rect(6, 6, 10, 8, METAL[1])
    p.disc(8, 4, 2.6, (250, 150, 40))
    p.disc(8, 4.6, 1.5, (255, 230, 120))
    p.outline()
    for y in range(T):
        for x in range(T):
            if p.p[y][x] is not None:
                img[y][x] = p.p[y][x]
    return img


# Props: drawn on transparent ground, outlined -------------------------------

def tree(ramp):
    p = Pix(2 * T, 2 * T)
    p.rect(13, 20, 19, 30, shade_x(WOOD, 13, 19))
    p.rect(11, 28, 21, 30, shade_x(WOOD, 11, 21))
    canopy = ball(ramp, 15, 12, 13, grain=17)
    for cx, cy, r in ((16, 11, 10), (9, 15, 7.5), (23, 15, 7.5), (12, 6, 6.5), (21, 7, 6.5),
                      (16, 19, 6.5)):
        p.disc(cx, cy, r, canopy)
    for cx, cy in ((10, 10), (20, 13), (14, 17), (22, 8)):
        p.set(cx, cy, ramp[3])
        p.set(cx + 1, cy + 1, ramp[1])
    p.outline()
    return p


def pine():
    p = Pix(T, 2 * T)
    p.rect(6, 24, 10, 31, shade_x(WOOD, 6, 10))
    for top, half, bottom in ((1, 4, 10), (6, 6, 17), (12, 7.5, 25)):
        for y in range(top, bottom):
            w = half * (y - top + 1) / float(bottom - top)
            for x in range(T):
                if abs(x + 0.5 - 8) <= w + 0.3:
                    t = (x + 0.5 - 8) / (w + 0.5)
                    c = PINE[3] if t < -0.5 else PINE[2] if t < 0.1 else PINE[1]
                    if y == bottom - 1:
                        c = PINE[0]
                    p.set(x, y, c)
    p.outline()
    return p


def sapling():
    p = Pix(T, T)
    p.rect(7, 10, 9, 15, shade_x(WOOD, 7, 9))
    f = ball(LEAF, 8, 7, 6, grain=18)
    p.disc(8, 7, 5.5, f)
    p.disc(5, 9, 3.5, f)
    p.disc(11, 9, 3.5, f)
    p.outline()
    return p


def bush(berries=False):
    p = Pix(T, T)
    f = ball(LEAF, 8, 9, 7, grain=19)
    for cx, cy, r in ((8, 8, 5), (4.5, 10.5, 4), (11.5, 10.5, 4), (8, 11, 4.5)):
        p.disc(cx, cy, r, f)
    if berries:
        for x, y in ((5, 9), (9, 7), (11, 11), (7, 12), (12, 8)):
            p.set(x, y, (220, 40, 60))
            if noise(x, y, 3) > 0.5:
                p.set(x - 1, y - 1, (255, 140, 150))
    p.outline()
    return p


def rock(big=False):
    p = Pix(T, T)
    if big:
        f = ball(ROCK, 8, 9, 7, grain=20)
        p.oval(8, 9, 7, 5.5, f)
        p.oval(5, 7, 4, 3.5, f)
        p.line(9, 6, 11, 9, ROCK[0])
    else:
        f = ball(ROCK, 8, 11, 5, grain=21)
        p.oval(8, 11, 5, 3.5, f)
    p.outline()
    return p


def stump():
    p = Pix(T, T)
    p.rect(3, 7, 13, 14, shade_x(WOOD, 3, 13))
    p.oval(8, 7, 5, 2.5, (214, 172, 116))
    p.oval(8, 7, 3, 1.4, (190, 146, 92))
    p.set(7, 7, (160, 116, 70))
    p.set(2, 13, WOOD[1])
    p.set(13, 13, WOOD[0])
    p.outline()
    return p


def log():
    p = Pix(T, T)
    p.rect(2, 6, 14, 12, lambda x, y: [WOOD[3], WOOD[2], WOOD[2], WOOD[1], WOOD[1], WOOD[0]][y - 6])
    p.oval(13, 9, 2, 3, (214, 172, 116))
    p.set(13, 9, (170, 126, 80))
    p.set(6, 8, WOOD[1])
    p.set(9, 10, WOOD[0])
    p.outline()
    return p


def mushroom():
    p = Pix(T, T)
    p.rect(6, 8, 10, 14, shade_x([(200, 190, 170), (226, 218, 200), (240, 234, 220),
                                  (252, 250, 244)], 6, 10))
    cap = ball([(150, 24, 30), (196, 40, 44), (228, 70, 60), (250, 130, 110)], 8, 8, 6)
    for y in range(2, 9):
        for x in range(1, 15):
            if ((x + 0.5 - 8) / 6.5) ** 2 + ((y + 0.5 - 8) / 6.0) ** 2 <= 1.0:
                p.set(x, y, cap(x, y))
    for x, y in ((5, 4), (9, 3), (11, 6), (4, 6)):
        p.set(x, y, (255, 250, 240))
    p.outline()
    return p


def flowers(petal, centre=(250, 220, 80)):
    p = Pix(T, T)
    heads = ((4, 6), (10, 4), (8, 10), (12, 10))
    for x, y in heads:
        p.line(x, y + 1, x, min(y + 5, 15), GRASS[0])
    p.set(3, 12, GRASS[2])
    p.set(5, 12, GRASS[2])
    p.set(11, 13, GRASS[2])
    for x, y in heads:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            p.set(x + dx, y + dy, petal)
        p.set(x, y, centre)
    p.outline(darker(petal, 0.45))
    return p


def tall_grass():
    p = Pix(T, T)
    for x0, h, lean in ((3, 8, -1), (5, 11, 0), (7, 13, 1), (9, 10, 0), (11, 12, 1), (13, 7, 1)):
        for i in range(h):
            x = x0 + (lean * i) // 5
            y = 15 - i
            p.set(x, y, GRASS[3] if i > h - 3 else GRASS[2] if i > h // 2 else GRASS[1])
    p.outline(GRASS[0])
    return p


def reeds():
    p = Pix(T, T)
    for x0, h in ((4, 11), (7, 13), (10, 10), (12, 12)):
        p.line(x0, 15, x0, 16 - h, GRASS[1])
        if h > 11:
            p.rect(x0, 16 - h, x0 + 1, 19 - h, WOOD[1])
    p.line(5, 15, 3, 9, GRASS[2])
    p.line(11, 15, 13, 9, GRASS[2])
    p.outline(GRASS[0])
    return p


def cactus():
    p = Pix(T, T)
    green = shade_x([(32, 100, 50), (52, 140, 64), (80, 170, 80), (130, 200, 110)], 6, 10)
    p.rect(6, 2, 10, 15, green)
    p.rect(2, 6, 4, 11, shade_x(LEAF, 2, 4))
    p.rect(4, 9, 6, 11, LEAF[1])
    p.rect(12, 4, 14, 9, shade_x(LEAF, 12, 14))
    p.rect(10, 7, 12, 9, LEAF[1])
    for x, y in ((7, 4), (8, 8), (7, 11)):
        p.set(x, y, (230, 230, 200))
    p.outline()
    return p


def sign():
    p = Pix(T, T)
    p.rect(7, 8, 9, 15, shade_x(WOOD, 7, 9))
    p.rect(2, 2, 14, 9, lambda x, y: WOOD[3] if y == 2 else WOOD[2] if y < 8 else WOOD[1])
    for y, x1 in ((4, 12), (6, 10)):
        p.line(4, y, x1, y, WOOD[0])
    p.outline()
    return p


def arrow_sign():
    p = Pix(T, T)
    p.rect(3, 7, 5, 15, shade_x(WOOD, 3, 5))
    for y in range(3, 9):
        for x in range(1, 15):
            tip = 11 + 3 - abs(y + 0.5 - 6)
            if 2 <= x and x + 0.5 <= tip:
                p.set(x, y, WOOD[3] if y == 3 else WOOD[2] if y < 8 else WOOD[1])
    p.line(4, 6, 10, 6, WOOD[0])
    p.outline()
    return p


def chest(open_lid=False):
    p = Pix(T, T)
    band = METAL[1]
    if open_lid:
        p.rect(2, 2, 14, 7, lambda x, y: WOOD[1] if y < 6 else WOOD[0])
        p.rect(3, 6, 13, 8, GOLD[2])
        for x in (4, 7, 10):
            p.set(x, 6, GOLD[3])
        p.rect(2, 8, 14, 14, lambda x, y: WOOD[2] if y < 12 else WOOD[1])
        p.rect(2, 8, 14, 9, WOOD[3])
    else:
        p.rect(2, 4, 14, 9, lambda x, y: WOOD[3] if y == 4 else WOOD[2])
        p.rect(2, 9, 14, 14, lambda x, y: WOOD[2] if y < 12 else WOOD[1])
        p.rect(2, 8, 14, 9, WOOD[0])
        p.rect(7, 7, 9, 11, GOLD[2])
        p.set(7, 7, GOLD[3])
        p.set(8, 10, GOLD[0])
    for x in (3, 12):
        p.rect(x, 4 if not open_lid else 8, x + 1, 14, band)
    p.outline()
    return p


def barrel():
    p = Pix(T, T)
    for y in range(2, 15):
        bulge = 5 + (1.2 if 5 <= y <= 11 else 0.6 if 4 <= y <= 12 else 0)
        for x in range(T):
            if abs(x + 0.5 - 8) <= bulge:
                t = (x + 0.5 - 8 + bulge) / (2 * bulge)
                c = (WOOD[3] if t < 0.25 else WOOD[2] if t < 0.6 else
                     WOOD[1] if t < 0.85 else WOOD[0])
                if y in (4, 12):
                    c = METAL[2] if t < 0.4 else METAL[1]
                p.set(x, y, c)
    p.oval(8, 2.5, 5, 1.5, (214, 172, 116))
    p.outline()
    return p


def crate():
    p = Pix(T, T)
    p.rect(2, 3, 14, 14, WOOD[2])
    for i in range(10):
        p.set(3 + i, 4 + i, WOOD[1])
        p.set(12 - i, 4 + i, WOOD[1])
    p.rect(2, 3, 14, 4, WOOD[3])
    p.rect(2, 13, 14, 14, WOOD[0])
    p.rect(2, 3, 3, 14, WOOD[3])
    p.rect(13, 3, 14, 14, WOOD[0])
    p.outline()
    return p


def pot():
    p = Pix(T, T)
    clay = [(130, 60, 36), (176, 88, 52), (206, 116, 70), (232, 156, 110)]
    p.disc(8, 10, 5, ball(clay, 8, 10, 5))
    p.rect(6, 3, 10, 6, shade_x(clay, 6, 10))
    p.rect(5, 3, 11, 4, clay[3])
    p.line(4, 10, 12, 10, clay[0])
    p.outline()
    return p


def fence(left, right, post=True):
    p = Pix(T, T)
    x0 = 0 if left else 7
    x1 = T if right else 9
    for y in (6, 10):
        p.rect(x0, y, x1, y + 2, lambda x, yy: WOOD[3] if yy == y else WOOD[1])
    if post:
        p.rect(6, 3, 10, 15, shade_x(WOOD, 6, 10))
        p.set(7, 3, WOOD[3])
    p.outline()
    return p


def fence_vertical():
    p = Pix(T, T)
    p.rect(6, 0, 10, T, shade_x(WOOD, 6, 10))
    for y in (1, 9):
        p.rect(5, y, 11, y + 2, WOOD[3])
    p.outline()
    return p


def lamp_post():
    p = Pix(T, 2 * T)
    p.rect(7, 8, 9, 30, shade_x(METAL, 7, 9))
    p.rect(5, 29, 11, 31, METAL[1])
    p.rect(4, 2, 12, 9, lambda x, y: (255, 236, 150) if 5 <= x <= 10 and 3 <= y <= 7 else METAL[0])
    p.rect(5, 1, 11, 2, METAL[1])
    p.set(8, 0, METAL[1])
    p.outline()
    return p


def lily_pad():
    p = Pix(T, T)
    pad = ball([(30, 110, 50), (48, 144, 60), (80, 180, 80), (140, 210, 110)], 8, 8, 6)
    for y in range(T):
        for x in range(T):
            dx, dy = x + 0.5 - 8, y + 0.5 - 8.5
            if dx * dx + dy * dy <= 30 and not (dx > 0 and abs(dy) < dx * 0.35):
                p.set(x, y, pad(x, y))
    p.set(5, 6, (250, 180, 200))
    p.set(4, 6, (255, 220, 230))
    p.set(5, 5, (255, 220, 230))
    p.outline((20, 70, 40))
    return p


def stepping_stones():
    p = Pix(T, T)
    for cx, cy, rx, ry in ((4.5, 5, 3.5, 2.5), (11, 8, 3.5, 2.5), (5.5, 12.5, 3.5, 2.2)):
        p.oval(cx, cy, rx, ry, ball(ROCK, cx, cy, rx + 1, grain=22))
    p.outline()
    return p


def bridge(vertical=False):
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            u, v = (y, x) if vertical else (x, y)
            if v in (0, 15):
                continue
            if v in (1, 14):
                c = WOOD[0]
            elif v in (2, 13):
                c = WOOD[3] if u % 8 != 0 else WOOD[0]
            else:
                c = WOOD[2] if u % 4 else WOOD[0]
                if u % 4 == 1:
                    c = WOOD[3]
            img[y][x] = c
    return img


def ladder():
    p = Pix(T, T)
    p.rect(3, 0, 5, T, WOOD[2])
    p.rect(11, 0, 13, T, WOOD[1])
    for y in (2, 6, 10, 14):
        p.rect(5, y, 11, y + 1, WOOD[3])
    return p


def stairs():
    img = [[None] * T for _ in range(T)]
    for y in range(T):
        for x in range(T):
            step = y // 4
            c = [STONE[3], STONE[2], STONE[1], (100, 104, 116)][step]
            if y % 4 == 3:
                c = STONE[0]
            if x in (0, 15):
                c = STONE[0]
            img[y][x] = c
    return img


def campfire():
    p = Pix(T, T)
    for cx in (3, 6, 10, 13):
        p.oval(cx, 13.5, 1.8, 1.4, ROCK[2])
    p.line(3, 12, 12, 9, WOOD[1])
    p.line(4, 9, 13, 12, WOOD[0])
    p.line(3, 11, 12, 8, WOOD[2])
    flame = [(250, 110, 30), (252, 170, 40), (255, 220, 90), (255, 250, 200)]
    for y in range(1, 11):
        w = 3.6 * math.sin(math.pi * min(1.0, (y - 0.5) / 10.0) * 0.85)
        for x in range(T):
            d = abs(x + 0.5 - 8 - math.sin(y * 0.9) * 0.6)
            if d <= w:
                t = d / max(w, 0.1)
                p.set(x, y, flame[3] if t < 0.3 and y > 5 else flame[2] if t < 0.55 else
                      flame[1] if t < 0.8 else flame[0])
    p.outline()
    return p


def gravestone():
    p = Pix(T, T)
    slab = shade_x(ROCK, 4, 12)
    p.rect(4, 5, 12, 14, slab)
    p.disc(8, 5.5, 4, slab)
    p.rect(3, 13, 13, 15, ROCK[1])
    p.rect(7, 4, 9, 11, ROCK[0])
    p.rect(6, 6, 10, 7, ROCK[0])
    p.outline()
    return p


def hay_bale():
    p = Pix(T, T)
    hay = [(170, 130, 40), (210, 170, 60), (236, 204, 96), (250, 232, 150)]
    p.rect(2, 5, 14, 14, lambda x, y: hay[3] if y == 5 else hay[2] if y < 10 else hay[1])
    for x in (5, 10):
        p.rect(x, 5, x + 1, 14, hay[0])
    for x, y in ((3, 7), (8, 8), (12, 11), (7, 12)):
        p.set(x, y, hay[3])
    p.outline()
    return p


def bench():
    p = Pix(T, T)
    p.rect(1, 5, 15, 8, lambda x, y: WOOD[3] if y == 5 else WOOD[2])
    p.rect(1, 9, 15, 11, lambda x, y: WOOD[2] if y == 9 else WOOD[1])
    for x in (2, 12):
        p.rect(x, 11, x + 2, 15, WOOD[0])
    p.outline()
    return p


def well():
    p = Pix(2 * T, 2 * T)
    # Roof on two posts over a round stone wall with dark water.
    for x in (6, 24):
        p.rect(x, 6, x + 2, 22, shade_x(WOOD, x, x + 2))
    for y in range(1, 8):
        half = 4 + (y - 1) * 2
        p.rect(16 - half, y, 16 + half, y + 1, ROOF_RED[3] if y < 3 else ROOF_RED[2]
               if y < 6 else ROOF_RED[1])
    p.line(16, 7, 16, 14, WOOD[0])
    p.rect(15, 14, 18, 16, METAL[1])
    for y in range(17, 31):
        for x in range(4, 28):
            row = (y - 17) // 3
            bx = (x + (3 if row % 2 else 0)) % 6
            c = STONE[0] if (y - 17) % 3 == 2 or bx == 5 else STONE[2] if x < 16 else STONE[1]
            p.set(x, y, c)
    p.oval(16, 18, 12, 3.5, STONE[3])
    p.oval(16, 18.3, 9.5, 2.3, DEEP[0])
    p.outline()
    return p


def sheet_buildings():
    s = Sheet()
    row0 = [tile_bricks(7), tile_bricks(27, cracked=True), tile_stone_blocks(8),
            tile_stone_blocks(8, moss=True), tile_wall_top(), tile_dungeon(), tile_planks(10),
            tile_planks(30, vertical=True), tile_flagstones(), tile_checker(),
            tile_shingles(ROOF_RED), tile_shingles(ROOF_BLUE), tile_logs(), tile_hedge()]
    for i, t in enumerate(row0):
        s.put(i, 0, t)
    s.put(0, 1, wall_window(tile_bricks(7)))
    s.put(1, 1, wall_window(tile_stone_blocks(8)))
    s.put_sprite(2, 1, door_sprite())
    s.put(3, 1, torch_on_wall())
    s.put(4, 1, stairs())
    s.put_sprite(5, 1, ladder())
    s.put(6, 1, bridge())
    s.put(7, 1, bridge(vertical=True))

    # Props from row 3 on, on transparent ground.
    s.put_sprite(0, 3, tree(LEAF))
    s.put_sprite(2, 3, tree(AUTUMN))
    s.put_sprite(4, 3, pine())
    s.put_sprite(5, 3, lamp_post())
    row4 = [sapling(), bush(), bush(berries=True), rock(), rock(big=True), stump(), log(),
            mushroom(), tall_grass(), cactus()]
    for i, pix in enumerate(row4):
        s.put_sprite(6 + i, 3, pix)
    row5 = [flowers((230, 50, 60)), flowers((250, 210, 60), (200, 110, 30)),
            flowers((90, 120, 240)), flowers((250, 250, 250)), sign(), arrow_sign(),
            chest(), chest(open_lid=True), barrel(), crate()]
    for i, pix in enumerate(row5):
        s.put_sprite(6 + i, 4, pix)
    row5 = [fence(False, True), fence(True, True, post=False), fence(True, True),
            fence(True, False), fence(False, False)]
    for i, pix in enumerate(row5):
        s.put_sprite(i, 5, pix)
    row5b = [fence_vertical(), pot(), lily_pad(), reeds(), stepping_stones(), campfire(),
             gravestone(), hay_bale(), bench()]
    for i, pix in enumerate(row5b):
        s.put_sprite(6 + i, 5, pix)
    s.put_sprite(0, 6, well())
    return s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "demo")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "tiles0.png"), sheet_ground().p, alpha=False)
    write_png(os.path.join(out, "tiles1.png"), sheet_buildings().p, alpha=False)


if __name__ == "__main__":
    main()

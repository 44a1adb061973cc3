#!/usr/bin/env python3
"""Draws the images stored in the program and writes them to resources/<name>.png.

Run from anywhere: python3 tools/make_resources.py [output folder [icon names]];
naming icons redraws only those tool-bar icons (plus the four fixed images). The build
embeds every resources/*.png as a byte array, so rerun this script and commit
the PNGs after changing a drawing. Output is deterministic.

Without icon names it also draws the application icon that is installed for
desktops (packaging/icons/: the window icon at 16 to 256 pixels and as SVG;
with an output folder given, into its app/ subfolder). Those are not embedded.

Tool-bar icons are 64 x 64 RGBA on a transparent background, drawn in one
palette with a dark outline so they read on white and on the tool bar's
coloured highlight squares. The two map markers are exact pixel grids.
"""

import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pngfile import write_png  # noqa: E402
from vecdraw import (Canvas, box, circle, ellipse, halfplane, intersect, lingrad,  # noqa: E402
                     polygon, radgrad, rect, rotated, segment, shell, star, subtract,
                     union, vgrad)

# Palette shared by every icon.
INK = (38, 34, 52)            # outlines and dark details
WHITE = (252, 252, 252)
PAPER = (240, 242, 246)
STEEL_LIGHT = (214, 220, 230)
STEEL = (160, 170, 186)
STEEL_DARK = (96, 104, 122)
YELLOW = (255, 206, 66)
YELLOW_DARK = (226, 160, 40)
WOOD_LIGHT = (240, 200, 150)
WOOD = (196, 134, 82)
WOOD_DARK = (140, 86, 52)
PINK = (246, 140, 164)
PINK_DARK = (214, 96, 128)
RED = (228, 60, 60)
RED_DARK = (170, 30, 40)
RED_LIGHT = (255, 140, 130)
BLUE = (62, 128, 232)
BLUE_LIGHT = (140, 196, 255)
BLUE_DARK = (36, 76, 170)
GREEN = (70, 184, 96)
GREEN_LIGHT = (150, 228, 150)
GREEN_DARK = (36, 128, 64)
GOLD = (255, 216, 0)
TEAL = (64, 196, 200)
TEAL_LIGHT = (160, 232, 236)
LINE = 2.5                    # outline width of the 64-pixel icons


def new_icon():
    return Canvas(64, 64)


# Shared pieces ------------------------------------------------------------

def layer_sheet(cx, cy, hw, hh):
    """A flat map layer seen at an angle: a rhombus centred on (cx, cy)."""
    return polygon([(cx, cy - hh), (cx + hw, cy), (cx, cy + hh), (cx - hw, cy)])


def draw_layers(c, top_y, colours, step=9, hw=25, hh=11):
    """Stacked layers, bottom one first; colours go from bottom to top."""
    n = len(colours)
    for i, (light, dark) in enumerate(colours):
        cy = top_y + (n - 1 - i) * step
        shape = layer_sheet(32, cy, hw, hh)
        c.outlined(shape, lingrad(light, dark, 32, cy - hh, 32, cy + hh), INK, LINE)


def draw_eye(c, cx, cy, hw, hh):
    """An open eye: almond white, blue iris, dark pupil and a glint."""
    r = (hw * hw + hh * hh) / (2.0 * hh)
    almond = intersect(circle(cx, cy + r - hh, r), circle(cx, cy - r + hh, r))
    c.outlined(almond, vgrad(WHITE, STEEL_LIGHT, cy - hh, cy + hh), INK, LINE)
    iris_r = hh * 0.95
    iris = intersect(circle(cx, cy, iris_r), almond)
    c.paint(iris, radgrad(BLUE_LIGHT, BLUE_DARK, cx - 2, cy - 3, iris_r + 3))
    c.paint(intersect(shell(circle(cx, cy, iris_r), 0.9), almond), INK)
    c.paint(circle(cx, cy, iris_r * 0.45), INK)
    c.paint(circle(cx - iris_r * 0.35, cy - iris_r * 0.4, iris_r * 0.22), WHITE)


def gold_cross(cx, cy, half, width):
    """The solid marker's diagonal cross as a smooth shape."""
    return union(segment(cx - half, cy - half, cx + half, cy + half, width),
                 segment(cx - half, cy + half, cx + half, cy - half, width))


# Tool-bar icons ------------------------------------------------------------

def draw_pencil(c, tip, hw, cone, body, ferrule, rubber, line):
    """A pencil lying at 45 degrees, point at tip, eraser toward the upper right.

    hw is its half thickness; cone, body, ferrule and rubber are the distances
    from the point at which each part ends; line is the outline width.
    """
    ang = math.radians(-45.0)
    du = (math.cos(ang), math.sin(ang))
    dv = (-du[1], du[0])

    def to_xy(u, v):
        return (tip[0] + du[0] * u + dv[0] * v, tip[1] + du[1] * u + dv[1] * v)

    def poly(pts):
        return polygon([to_xy(u, v) for u, v in pts])

    def band(u0, u1):
        return poly([(u0, -hw), (u1, -hw), (u1, hw), (u0, hw)])

    lead_len = cone * 0.38
    cone_shape = poly([(0, 0), (cone, -hw), (cone, hw)])
    lead = poly([(0, 0), (lead_len, -hw * 0.38), (lead_len, hw * 0.38)])
    body_shape = band(cone, body)
    ferrule_shape = band(body, ferrule)
    rubber_shape = union(band(ferrule, rubber - hw * 0.4),
                         poly([(rubber - hw * 0.5, -hw + 0.5), (rubber, -hw * 0.6),
                               (rubber, hw * 0.6), (rubber - hw * 0.5, hw - 0.5)]))
    c.paint(union(cone_shape, body_shape, ferrule_shape, rubber_shape), INK, grow=line)

    def across(colours):
        """Colour by v: the three faces of a hexagonal pencil."""
        def f(x, y):
            v = (x - tip[0]) * dv[0] + (y - tip[1]) * dv[1]
            return colours[0] if v < -hw / 3 else colours[1] if v < hw / 3 else colours[2]
        return f

    c.paint(cone_shape, across([WOOD_LIGHT, WOOD_LIGHT, WOOD]))
    c.paint(lead, INK)
    c.paint(body_shape, across([(255, 230, 130), YELLOW, YELLOW_DARK]))
    c.paint(ferrule_shape, across([STEEL_LIGHT, STEEL, STEEL_DARK]))
    c.paint(rubber_shape, across([(255, 186, 200), PINK, PINK_DARK]))
    if hw >= 6:
        for k in (0.35, 0.68):
            u = body + (ferrule - body) * k
            c.paint(segment(*to_xy(u, -hw), *to_xy(u, hw), 0.5), STEEL_DARK)
        for v in (-hw / 3, hw / 3):
            c.paint(segment(*to_xy(cone, v), *to_xy(body, v), 0.45), YELLOW_DARK)


def icon_pencil():
    c = new_icon()
    draw_pencil(c, (9.0, 55.0), 8.0, 17, 49, 56, 63, LINE)
    return c


def icon_clear():
    c = new_icon()
    cx, cy, ang = 34.0, 28.0, -35.0
    body = rotated(box(cx, cy, 22, 11, 3.5), ang, cx, cy)
    sleeve = intersect(body, rotated(box(cx + 5, cy, 8, 20), ang, cx, cy))
    top = intersect(body, rotated(box(cx, cy - 11, 30, 4), ang, cx, cy))
    c.paint(body, INK, grow=LINE)
    c.paint(body, PINK)
    c.paint(top, (255, 190, 204))
    c.paint(sleeve, lingrad(BLUE_LIGHT, BLUE, cx, cy - 12, cx, cy + 12))
    c.paint(intersect(sleeve, top), (196, 226, 255))
    edge_a = rotated(segment(cx - 3, cy - 11, cx - 3, cy + 11, 0.9), ang, cx, cy)
    edge_b = rotated(segment(cx + 13, cy - 11, cx + 13, cy + 11, 0.9), ang, cx, cy)
    c.paint(intersect(edge_a, body), INK)
    c.paint(intersect(edge_b, body), INK)
    # The rubbed-out trail and crumbs below the eraser.
    trail = union(segment(6, 56, 24, 56, 1.6), segment(10, 50, 20, 50, 1.6))
    c.paint(trail, STEEL, grow=0)
    for (x, y, r) in ((30, 52, 2.6), (38, 56, 2.0), (27, 59, 1.7)):
        c.outlined(circle(x, y, r), PINK, INK, 1.5)
    return c


def icon_clone():
    c = new_icon()
    knob = circle(32, 13, 9)
    neck = rect(27, 18, 37, 31, 2)
    shoulder = polygon([(17, 40), (22, 30), (42, 30), (47, 40)])
    base = rect(12, 38, 52, 46, 2.5)
    pad = rect(14, 45, 50, 50, 1.5)
    whole = union(knob, neck, shoulder, base, pad)
    c.paint(whole, INK, grow=LINE)
    c.paint(neck, lingrad(WOOD_LIGHT, WOOD_DARK, 27, 0, 37, 0))
    c.paint(shoulder, vgrad(WOOD_LIGHT, WOOD, 30, 40))
    c.paint(knob, radgrad((255, 170, 150), RED, 28, 9, 14))
    c.paint(circle(28.5, 9.5, 2.6), (255, 220, 210))
    c.paint(base, vgrad(STEEL_LIGHT, STEEL, 38, 46))
    c.paint(segment(12, 46.2, 52, 46.2, 0.9), INK)
    c.paint(pad, RED_DARK)
    # The stamped print underneath: two small red tiles.
    for x0 in (15, 33):
        tile = rect(x0, 54, x0 + 16, 61, 1.5)
        c.paint(tile, RED, opacity=0.9)
        c.paint(subtract(tile, rect(x0 + 2, 56, x0 + 14, 59)), RED_DARK)
    return c


def icon_fill():
    c = new_icon()
    ang = 40.0
    pc = (24.0, 38.0)
    hw, top_dy, bottom_dy = 15.0, 14.0, 15.0
    # Bucket drawn upright around pc, then tipped to the right so it pours from its right lip.

    def tipped(shape):
        return rotated(shape, ang, *pc)

    def tip_point(x, y):
        a = math.radians(ang)
        lx, ly = x - pc[0], y - pc[1]
        return (pc[0] + lx * math.cos(a) - ly * math.sin(a),
                pc[1] + lx * math.sin(a) + ly * math.cos(a))

    top, bottom = pc[1] - top_dy, pc[1] + bottom_dy
    side = polygon([(pc[0] - hw, top), (pc[0] + hw, top), (pc[0] + hw - 3.5, bottom),
                    (pc[0] - hw + 3.5, bottom)])
    bucket = tipped(union(side, ellipse(pc[0], bottom, hw - 3.5, 3.5)))
    mouth = tipped(ellipse(pc[0], top, hw, 5))
    handle = subtract(ellipse(pc[0], top, hw + 3, hw + 3), ellipse(pc[0], top, hw + 0.8, hw + 0.8))
    handle = tipped(intersect(handle, halfplane(0, 1, top)))
    c.paint(handle, INK, grow=1.2)
    c.paint(handle, STEEL)
    c.paint(union(bucket, mouth), INK, grow=LINE)
    c.paint(bucket, lingrad(STEEL_LIGHT, STEEL_DARK, pc[0] - 16, pc[1] - 6, pc[0] + 16, pc[1] + 4))
    c.paint(mouth, BLUE_DARK)
    c.paint(intersect(tipped(ellipse(pc[0], top + 1.4, hw - 1.5, 3.6)), mouth), BLUE)
    # Paint running over the lip and a drop falling from it.
    lx, ly = tip_point(pc[0] + hw, top)
    spill = union(segment(lx - 3, ly - 1, lx + 2, ly + 2, 3.4),
                  segment(lx + 2, ly + 2, lx + 4, ly + 8, 3.0))
    drop = union(circle(lx + 6, ly + 19, 5.5),
                 polygon([(lx + 1.2, ly + 17), (lx + 5, ly + 8), (lx + 10.8, ly + 17)]))
    c.paint(union(spill, drop), INK, grow=LINE)
    c.paint(spill, lingrad(BLUE_LIGHT, BLUE, lx, ly, lx + 8, ly + 4))
    c.paint(drop, radgrad(BLUE_LIGHT, BLUE, lx + 4, ly + 16, 9))
    c.paint(circle(lx + 4, ly + 17, 1.7), WHITE)
    return c


def icon_macro():
    c = new_icon()
    sheet = polygon([(9, 5), (34, 5), (43, 14), (43, 54), (9, 54)])
    fold = polygon([(34, 5), (43, 14), (34, 14)])
    c.outlined(sheet, vgrad(WHITE, PAPER, 5, 54), INK, LINE)
    c.paint(fold, STEEL_LIGHT)
    c.paint(union(segment(34, 5, 34, 14, 0.8), segment(34, 14, 43, 14, 0.8)), INK)
    for i, length in enumerate((15, 22, 14, 20, 11)):
        y = 14 + i * 7.5
        c.paint(circle(15, y, 1.8), BLUE)
        c.paint(segment(20, y, 20 + length * 0.9, y, 1.4), STEEL_DARK)
    play = circle(44, 45, 14)
    c.outlined(play, radgrad(GREEN_LIGHT, GREEN, 40, 40, 18), INK, LINE)
    tri = polygon([(39.5, 37.5), (39.5, 52.5), (52, 45)])
    c.paint(tri, INK, grow=1.2)
    c.paint(tri, WHITE)
    return c


def icon_magic_wand():
    c = new_icon()
    wand = segment(10, 54, 40, 24, 4.2)
    tip = segment(34.5, 29.5, 40, 24, 4.2)
    c.paint(wand, INK, grow=LINE)
    c.paint(wand, lingrad((90, 84, 110), INK, 8, 40, 14, 46))
    c.paint(tip, vgrad(WHITE, STEEL_LIGHT, 20, 34))
    sparkles = [(49, 14, 11, 3.4), (26, 12, 6, 2.0), (52, 36, 6, 2.0), (38, 5, 3.6, 1.3)]
    for x, y, ro, ri in sparkles:
        s = star(x, y, ro, ri)
        c.paint(s, INK, grow=1.8 if ro > 5 else 1.4)
        c.paint(s, radgrad(WHITE, GOLD, x, y, ro * 0.7))
    return c


def icon_marquee():
    c = new_icon()
    x0, y0, x1, y1 = 8.0, 11.0, 56.0, 53.0
    frame = rect(x0, y0, x1, y1)
    band = shell(frame, 2.2)
    c.paint(band, INK, grow=1.2)
    dash = 6.0

    def ants(x, y):
        # Position along the edge nearest to the point decides dash or gap.
        on_side = min(abs(x - x0), abs(x - x1)) < min(abs(y - y0), abs(y - y1))
        t = (y - y0) if on_side else (x - x0)
        return INK if int(math.floor(t / dash)) % 2 == 0 else WHITE

    c.paint(band, ants)
    for hx, hy in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        h = box(hx, hy, 3.6, 3.6)
        c.outlined(h, BLUE, INK, 1.4)
    return c


# The shape tools: the shape itself in the palette, an outline as a band,
# a filled shape with the same outline; a small pencil tip says "painted".
def shape_icon(outline, filled, fill_light, fill_dark):
    c = new_icon()
    if filled:
        c.outlined(outline, lingrad(fill_light, fill_dark, 8, 10, 56, 54), INK, LINE)
    else:
        band = shell(outline, 3.2)
        c.paint(band, INK, grow=1.2)
        c.paint(band, lingrad(fill_light, fill_dark, 8, 10, 56, 54))
    return c


def icon_line():
    c = new_icon()
    stroke = segment(12, 52, 52, 12, 4.0)
    c.paint(stroke, INK, grow=LINE * 0.6)
    c.paint(stroke, lingrad(BLUE_LIGHT, BLUE_DARK, 12, 52, 52, 12))
    for hx, hy in ((12, 52), (52, 12)):
        c.outlined(box(hx, hy, 5, 5), WHITE, INK, 1.6)
    return c


def icon_rectangle():
    return shape_icon(rect(10, 14, 54, 50), False, TEAL_LIGHT, TEAL)


def icon_filled_rectangle():
    return shape_icon(rect(10, 14, 54, 50), True, TEAL_LIGHT, TEAL)


def icon_ellipse():
    return shape_icon(ellipse(32, 32, 23, 18), False, PINK, PINK_DARK)


def icon_filled_ellipse():
    return shape_icon(ellipse(32, 32, 23, 18), True, PINK, PINK_DARK)


def double_arrow(cx, top, bottom, head_hw, shaft_hw, head_len):
    """A vertical arrow with heads at both ends."""
    return union(polygon([(cx, top), (cx + head_hw, top + head_len),
                          (cx - head_hw, top + head_len)]),
                 polygon([(cx, bottom), (cx + head_hw, bottom - head_len),
                          (cx - head_hw, bottom - head_len)]),
                 rect(cx - shaft_hw, top + head_len - 1, cx + shaft_hw, bottom - head_len + 1))


def icon_mover():
    c = new_icon()
    draw_layers(c, 37, [(BLUE_LIGHT, BLUE), (TEAL_LIGHT, TEAL), (GREEN_LIGHT, GREEN)],
                step=8, hw=24, hh=10)
    arrow = double_arrow(32, 3, 47, 10, 3.6, 10)
    c.paint(arrow, INK, grow=LINE)
    c.paint(arrow, lingrad(WHITE, (255, 236, 150), 32, 3, 32, 47))
    return c


def icon_record():
    c = new_icon()
    button = circle(32, 32, 26)
    c.outlined(button, lingrad(WHITE, STEEL, 14, 10, 50, 54), INK, LINE)
    dot = circle(32, 32, 17)
    c.outlined(dot, radgrad(RED_LIGHT, RED_DARK, 27, 26, 26), INK, 1.8)
    gloss = intersect(ellipse(28, 25, 9, 5.5), circle(32, 32, 15))
    c.paint(gloss, WHITE, opacity=0.45)
    return c


def icon_screenshot():
    c = new_icon()
    body = rect(5, 18, 59, 53, 6)
    hump = rect(17, 11, 35, 22, 3)
    c.paint(union(body, hump), INK, grow=LINE)
    c.paint(hump, vgrad(STEEL, STEEL_DARK, 11, 22))
    c.paint(body, vgrad((120, 128, 146), (70, 76, 92), 18, 53))
    c.paint(rect(5, 25, 59, 29), (60, 64, 80))
    button = rect(45, 13, 54, 19, 1.5)
    c.outlined(button, RED, INK, 1.6)
    flash = rect(46, 22, 54, 26, 1)
    c.outlined(flash, (255, 250, 210), INK, 1.2)
    ring = circle(32, 36, 14.5)
    c.outlined(ring, radgrad(STEEL_LIGHT, STEEL, 28, 31, 16), INK, 1.6)
    lens = circle(32, 36, 10)
    c.outlined(lens, radgrad((110, 150, 230), (20, 30, 70), 29, 32, 13), INK, 1.4)
    c.paint(circle(28.5, 32.5, 2.8), WHITE, opacity=0.9)
    c.paint(circle(35.5, 39.5, 1.3), WHITE, opacity=0.6)
    return c


def solid_block(c, cx, cy, hw):
    """A stone block with a bevel and the golden cross of the solid marker."""
    blockshape = box(cx, cy, hw, hw, 4)
    c.outlined(blockshape, lingrad(STEEL_LIGHT, STEEL_DARK, cx - hw, cy - hw, cx + hw, cy + hw),
               INK, LINE)
    inner = box(cx, cy, hw - 4.5, hw - 4.5, 2)
    c.paint(inner, lingrad(STEEL, (188, 196, 210), cx - hw, cy - hw, cx + hw, cy + hw))
    cross = gold_cross(cx, cy, hw - 9, 3.6)
    c.paint(cross, INK, grow=1.8)
    c.paint(cross, lingrad((255, 240, 140), GOLD, cx - hw, cy - hw, cx + hw, cy + hw))


def icon_solids():
    c = new_icon()
    solid_block(c, 32, 32, 26)
    return c


def icon_toggle_layer():
    c = new_icon()
    draw_layers(c, 42, [(BLUE_LIGHT, BLUE), (GREEN_LIGHT, GREEN)], step=9, hw=26, hh=11)
    draw_eye(c, 32, 22, 24, 13)
    return c


def icon_toggle_solids():
    c = new_icon()
    solid_block(c, 32, 43, 18)
    draw_eye(c, 32, 18, 24, 12.5)
    return c


# Program images -----------------------------------------------------------

# The window icon's pencil, in the 48-unit square of the icon.
ICON_PENCIL = dict(tip=(13.0, 40.0), hw=5.0, cone=10, body=30, ferrule=34, rubber=39, line=1.6)


def _icon_hash(x, y, s):
    v = (x * 374761393 + y * 668265263 + s * 2246822519) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
    return (v ^ (v >> 16)) / 4294967296.0


def _grass(x, y):
    n = _icon_hash(x, y, 1)
    return (96, 186, 72) if n < 0.75 else (130, 214, 96) if n < 0.9 else (64, 146, 56)


def _water(x, y):
    return (150, 206, 255) if (y % 5 == 1 and (x + y) % 7 < 3) else (62, 128, 232)


def _brick(x, y):
    if y % 5 == 4 or (x + (5 if (y // 5) % 2 else 0)) % 10 == 9:
        return (200, 180, 170)
    return (196, 80, 60) if _icon_hash(x // 10, y // 5, 3) < 0.6 else (170, 64, 52)


def _sand(x, y):
    return (236, 212, 150) if _icon_hash(x, y, 4) < 0.85 else (210, 180, 116)


# Three by three tiles of 15 x 15 pixels with a one-pixel ink rule around each.
ICON_TILES = [[_grass, _grass, _water], [_grass, _sand, _water], [_brick, _brick, _sand]]


def icon_map_pixel(x, y):
    """The colour of pixel (x, y), 0 to 47, of the icon's painted map."""
    tx, px = divmod(x - 1, 16)
    ty, py = divmod(y - 1, 16)
    if x < 1 or y < 1 or px == 15 or py == 15:
        return INK
    return ICON_TILES[ty][tx](px, py)


def window_icon():
    """48 x 48 opaque: a small painted map of grass, water, brick and sand with a pencil."""
    return app_icon(48)


def app_icon(size):
    """The window icon drawn at size x size pixels, opaque.

    At 48 pixels it is the map pixel for pixel; other sizes sample the map's
    48-unit grid (3 x 3 samples a pixel, so the tiles keep crisp edges at
    the large sizes and average out at the small ones) and draw the pencil as
    a shape at the new scale.
    """
    k = 1 if size == 48 else 3
    unit = 48.0 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0]
            for j in range(k):
                for i in range(k):
                    c = icon_map_pixel(int((x + (i + 0.5) / k) * unit),
                                       int((y + (j + 0.5) / k) * unit))
                    acc[0] += c[0]
                    acc[1] += c[1]
                    acc[2] += c[2]
            row.append(tuple(a / (k * k) for a in acc))
        rows.append(row)
    s = size / 48.0
    p = ICON_PENCIL
    canvas = Canvas(size, size)
    draw_pencil(canvas, (p["tip"][0] * s, p["tip"][1] * s), p["hw"] * s, p["cone"] * s,
                p["body"] * s, p["ferrule"] * s, p["rubber"] * s, p["line"] * s)
    over = canvas.rows(alpha=True)
    out = []
    for y in range(size):
        line = []
        for x in range(size):
            r, g, b, a = over[y][x]
            t = a / 255.0
            line.append(tuple(int(round(bg + (fg - bg) * t))
                              for fg, bg in zip((r, g, b), rows[y][x])))
        out.append(line)
    return out


def _hex(c):
    return "#%02x%02x%02x" % tuple(c[:3])


def app_icon_svg():
    """The window icon as SVG: the map's pixels as runs of rectangles on each
    tile's commonest colour, and the pencil as shapes in its own frame
    (x along the pencil from its point, y across it), coloured face by face."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">',
           '<g shape-rendering="crispEdges">',
           '<rect width="48" height="48" fill="%s"/>' % _hex(INK)]
    for ty in range(3):
        for tx in range(3):
            x0, y0 = 1 + tx * 16, 1 + ty * 16
            counts = {}
            for y in range(15):
                for x in range(15):
                    c = icon_map_pixel(x0 + x, y0 + y)
                    counts[c] = counts.get(c, 0) + 1
            base = max(sorted(counts), key=lambda c: counts[c])
            out.append('<rect x="%d" y="%d" width="15" height="15" fill="%s"/>'
                       % (x0, y0, _hex(base)))
            for y in range(15):
                x = 0
                while x < 15:
                    c = icon_map_pixel(x0 + x, y0 + y)
                    run = 1
                    while x + run < 15 and icon_map_pixel(x0 + x + run, y0 + y) == c:
                        run += 1
                    if c != base:
                        out.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>'
                                   % (x0 + x, y0 + y, run, _hex(c)))
                    x += run
    out.append('</g>')
    p = ICON_PENCIL
    hw, cone, body, ferrule, rubber = p["hw"], p["cone"], p["body"], p["ferrule"], p["rubber"]

    def pts(points):
        return " ".join("%g,%g" % (u, v) for u, v in points)

    def band(u0, u1):
        return [(u0, -hw), (u1, -hw), (u1, hw), (u0, hw)]

    lead = cone * 0.38
    parts = {
        "cone": [(0, 0), (cone, -hw), (cone, hw)],
        "body": band(cone, body),
        "ferrule": band(body, ferrule),
        "rubber": band(ferrule, rubber - hw * 0.4),
        "tail": [(rubber - hw * 0.5, -hw + 0.5), (rubber, -hw * 0.6), (rubber, hw * 0.6),
                 (rubber - hw * 0.5, hw - 0.5)],
    }
    faces = {
        "cone": [WOOD_LIGHT, WOOD_LIGHT, WOOD],
        "body": [(255, 230, 130), YELLOW, YELLOW_DARK],
        "ferrule": [STEEL_LIGHT, STEEL, STEEL_DARK],
        "rubber": [(255, 186, 200), PINK, PINK_DARK],
        "tail": [(255, 186, 200), PINK, PINK_DARK],
    }
    out.append('<g transform="translate(%g %g) rotate(-45)">' % p["tip"])
    out.append('<defs>')
    for i, (v0, v1) in enumerate([(-hw - 1, -hw / 3), (-hw / 3, hw / 3), (hw / 3, hw + 1)]):
        out.append('<clipPath id="face%d"><rect x="-1" y="%g" width="%g" height="%g"/></clipPath>'
                   % (i, v0, rubber + 2, v1 - v0))
    out.append('</defs>')
    out.append('<g fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round">'
               % (_hex(INK), _hex(INK), 2 * p["line"]))
    for name in ("cone", "body", "ferrule", "rubber", "tail"):
        out.append('<polygon points="%s"/>' % pts(parts[name]))
    out.append('</g>')
    for i in range(3):
        out.append('<g clip-path="url(#face%d)">' % i)
        for name in ("cone", "body", "ferrule", "rubber", "tail"):
            out.append('<polygon points="%s" fill="%s"/>' % (pts(parts[name]), _hex(faces[name][i])))
        out.append('</g>')
    out.append('<polygon points="%s" fill="%s"/>'
               % (pts([(0, 0), (lead, -hw * 0.38), (lead, hw * 0.38)]), _hex(INK)))
    out.append('</g>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


# The sizes of the application icon installed for desktops.
APP_ICON_SIZES = (16, 32, 48, 64, 128, 256)


def mouse_cursor():
    """32 x 32 arrow pointer with its tip on pixel (0, 0): white with a dark outline."""
    c = Canvas(32, 32)
    s = 1.25
    pts = [(0, 0), (0, 17.5), (4.2, 13.6), (7.2, 20.6), (10.2, 19.3), (7.3, 12.4), (12.6, 12.4)]
    arrow = polygon([(x * s, y * s) for x, y in pts])
    c.paint(arrow, INK, grow=1.2)
    c.paint(arrow, vgrad(WHITE, (226, 230, 238), 0, 26), grow=-0.9)
    rows = c.rows(alpha=True)
    rows[0][0] = INK + (255,)
    return rows


def grid_image(grid, colours):
    return [[colours[ch] for ch in line] for line in grid]


# The marker images are given pixel by pixel and must stay exactly so.
SOLID_GRID = [
    "##.......##",
    "#o#.....#o#",
    ".#o#...#o#.",
    "..#o#.#o#..",
    "...#o#o#...",
    "....#o#....",
    "...#o#o#...",
    "..#o#.#o#..",
    ".#o#...#o#.",
    "#o#.....#o#",
    "##.......##",
]

MOVED_TILE_GRID = [
    "...o...",
    "..o#o..",
    ".o###o.",
    "o#####o",
    ".oo#oo.",
    "o#####o",
    ".o###o.",
    "..o#o..",
    "...o...",
]

CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)

ICONS = {
    "pencil": icon_pencil,
    "clear": icon_clear,
    "clone": icon_clone,
    "fill": icon_fill,
    "macro": icon_macro,
    "magic_wand": icon_magic_wand,
    "marquee": icon_marquee,
    "mover": icon_mover,
    "record": icon_record,
    "screenshot": icon_screenshot,
    "solids": icon_solids,
    "toggle_layer": icon_toggle_layer,
    "toggle_solids": icon_toggle_solids,
    "line": icon_line,
    "rectangle": icon_rectangle,
    "filled_rectangle": icon_filled_rectangle,
    "ellipse": icon_ellipse,
    "filled_ellipse": icon_filled_ellipse,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    os.makedirs(out, exist_ok=True)

    def save(name, rows, alpha=True):
        write_png(os.path.join(out, name + ".png"), rows, alpha)

    save("icon", window_icon(), alpha=False)
    save("mouse_cursor", mouse_cursor())
    save("solid", grid_image(SOLID_GRID, {".": CLEAR, "#": BLACK, "o": (255, 216, 0, 255)}))
    save("moved_tile", grid_image(MOVED_TILE_GRID, {".": CLEAR, "#": BLACK,
                                                    "o": (255, 255, 255, 255)}))
    only = set(sys.argv[2:])
    if not only:
        # The application icons installed for desktops (not embedded).
        apps = (os.path.join(out, "app") if len(sys.argv) > 1
                else os.path.join(here, "..", "packaging", "icons"))
        os.makedirs(apps, exist_ok=True)
        for size in APP_ICON_SIZES:
            write_png(os.path.join(apps, "orvel-%d.png" % size), app_icon(size), False)
        with open(os.path.join(apps, "orvel.svg"), "w") as f:
            f.write(app_icon_svg())
    for name, draw in ICONS.items():
        if only and name not in only:
            continue
        save(name, draw().rows(alpha=True))


if __name__ == "__main__":
    main()

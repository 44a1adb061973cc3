"""Checks of the main window's layout on screenshots of a maximised window.

Usage: layout_check.py CHECK SHOT [ARGS]. Exits 1 with a message on failure.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from shot import read_rgb  # noqa: E402,F401  (the scripts read screenshots through here)
from shot import COMBO_H, DIVIDER_W, MARGIN, STATUS_H, TOOLBAR_H  # noqa: E402


CYAN = (0, 216, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
THUMB = (204, 204, 204)


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def is_grey(c):
    return c[0] == c[1] == c[2] and 120 <= c[0] <= 135


def top_of_drawing(rows):
    """First row of the drawing area: the first white row at x=2 below the menu bar."""
    for y in range(20, 120):
        if rows[y][2] == WHITE and rows[y - 1][2] != WHITE:
            return y
    fail("no drawing area found below the menu bar")


def dark_mask(rows, x0, y0, w, h):
    return {(x - x0, y - y0) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
            if sum(rows[y][x]) < 200}


def find_divider(rows, y):
    """x of the first column of the black divider on row y."""
    row = rows[y]
    for x in range(200, len(row) - 200):
        if all(row[x + i] == BLACK for i in range(DIVIDER_W)) and row[x - 1] != BLACK:
            return x
    fail("no divider found on row %d" % y)


def layout(rows):
    h, w = len(rows), len(rows[0])
    y0 = top_of_drawing(rows)
    # The tool-bar strip, then the drop-downs.
    combo_y = y0 + TOOLBAR_H
    view_y = combo_y + COMBO_H
    for x in (100, w - 300):
        if rows[combo_y - 1][x] == CYAN or rows[combo_y][x] != CYAN:
            fail("drop-down at x=%d does not start %d pixels below the top" % (x, TOOLBAR_H))
        if rows[view_y - 1][x] != CYAN or rows[view_y][x] == CYAN:
            fail("drop-down at x=%d is not %d pixels tall" % (x, COMBO_H))
    # The status strip begins with its black rule.
    if rows[h - STATUS_H][100] != BLACK or rows[h - STATUS_H - 1][100] == BLACK:
        fail("status strip is not %d pixels tall" % STATUS_H)
    # Margins with their black lines while maximised.
    if rows[y0 + 300][MARGIN - 1] != BLACK or rows[y0 + 300][w - MARGIN] != BLACK:
        fail("margin lines missing")
    # The divider sits in the middle: two equal columns.
    d = find_divider(rows, y0 + 300)
    left, right = d - MARGIN, (w - MARGIN) - (d + DIVIDER_W)
    if abs(left - right) > 1:
        fail("columns are %d and %d pixels wide" % (left, right))
    # Map view: the content is larger than the view, so both tracks are grey
    # with a light thumb at their start.
    vx = d - 10
    if rows[view_y + 5][vx] != THUMB or not is_grey(rows[h - STATUS_H - 25][vx]):
        fail("vertical bar of the map view is not a light thumb on a grey track")
    hy = h - STATUS_H - 10
    if rows[hy][20] != THUMB or not is_grey(rows[hy][d - 30]):
        fail("horizontal bar of the map view is not a light thumb on a grey track")
    # Both drop-downs show text ("Layer 0", "Sheet 0").
    for x0 in (MARGIN, d + DIVIDER_W):
        if len(dark_mask(rows, x0, combo_y, 120, COMBO_H)) < 30:
            fail("drop-down at x=%d shows no text" % x0)
    print("layout ok: top %d, divider at %d, columns %d and %d" % (y0, d, left, right))


def divider_at(rows, expected):
    y0 = top_of_drawing(rows)
    d = find_divider(rows, y0 + 300)
    if abs(d - expected) > 2:
        fail("divider at %d, expected about %d" % (d, expected))
    print("divider at %d" % d)


def same_text(rows_a, rows_b, box_a, box_b):
    """The dark pixels of two boxes (x, y, w, h) match, allowing a small shift."""
    a = dark_mask(rows_a, *box_a)
    if len(a) < 30:
        fail("no text in the first box")
    for dx in range(-3, 4):
        for dy in range(-3, 4):
            b = {(x + dx, y + dy) for (x, y) in dark_mask(rows_b, *box_b)}
            if a == b:
                print("same text")
                return
    fail("the texts differ")


def main():
    check, shot = sys.argv[1], read_rgb(sys.argv[2])
    args = sys.argv[3:]
    if check == "layout":
        layout(shot)
    elif check == "divider":
        divider_at(shot, int(args[0]))
    elif check == "not-white":
        x, y = int(args[0]), int(args[1])
        if shot[y][x] == WHITE:
            fail("pixel %d,%d is white" % (x, y))
    elif check == "thumb-moved":
        y0 = top_of_drawing(shot)
        d = find_divider(shot, y0 + 300)
        if shot[y0 + TOOLBAR_H + COMBO_H + 5][d - 10] == THUMB:
            fail("the map view's vertical thumb is still at the top")
        print("thumb moved")
    elif check == "same-pixels":
        # Two squares of one screenshot hold the same pixels: x1 y1 x2 y2 size.
        x1, y1, x2, y2, size = (int(v) for v in args[:5])
        for dy in range(size):
            for dx in range(size):
                a, b = shot[y1 + dy][x1 + dx], shot[y2 + dy][x2 + dx]
                if a != b:
                    fail("pixel +%d,+%d differs: %s at %d,%d and %s at %d,%d"
                         % (dx, dy, a, x1 + dx, y1 + dy, b, x2 + dx, y2 + dy))
        print("same pixels")
    elif check == "no-margins":
        # A window that is not maximised has no margins: on the middle row of
        # window x y w h the palette's 20-pixel scroll bar ends at the right
        # edge (within 3 pixels: the border and the window's last column).
        x, y, w, h = (int(v) for v in args[:4])
        row = shot[y + h // 2]

        def bar(px):
            return is_grey(row[px]) or row[px] == THUMB
        end = next((px for px in range(x + w - 1, x + w - 5, -1) if bar(px)), None)
        if end is None:
            fail("no scroll bar at the right edge x=%d: %s" % (x + w - 1, row[x + w - 12:x + w]))
        if not all(bar(px) for px in range(end - 19, end + 1)):
            fail("the scroll bar ending at x=%d is not 20 pixels wide" % end)
        print("scroll bar at the right edge, ending at x=%d" % end)
    elif check == "top":
        print(top_of_drawing(shot))
    elif check == "same-text":
        other = read_rgb(args[0])
        a = tuple(int(v) for v in args[1].split(","))
        b = tuple(int(v) for v in args[2].split(","))
        same_text(shot, other, a, b)
    else:
        fail("unknown check " + check)


if __name__ == "__main__":
    main()

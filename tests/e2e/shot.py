"""Fast reading of screenshots for the end-to-end checks.

ImageMagick decodes the PNG (a whole 1600 x 1000 screenshot in a fraction of
a second, where decoding it in Python takes seconds), and the pixels stay one
flat byte string: rows[y][x] gives an (r, g, b) tuple without building a list
of a million tuples first.

  shot.py pixel SHOT X Y          prints "r g b" of pixel X, Y
  shot.py is SHOT X Y R G B [...] exit 0 when every pixel X, Y has colour
                                  R G B (several groups of five may follow);
                                  otherwise prints the first that differs
  shot.py varied SHOT X Y W H     exit 0 when the box X, Y, W x H holds more
                                  than one colour
  shot.py has SHOT X Y W H R G B  exit 0 when some pixel of the box X, Y, W x H
                                  has colour R G B
  shot.py differs SHOT OTHER X Y W H
                                  exit 0 when the box X, Y, W x H of SHOT and
                                  of OTHER differ somewhere
  shot.py blend SHOT OVER UNDER ALPHA X Y W H
                                  exit 0 when every pixel of the box X, Y, W x H
                                  of SHOT is OVER's drawn at ALPHA (of 255) on
                                  UNDER's, within 2 levels, and the box shows
                                  more than UNDER
  shot.py drawn SHOT X Y W H      exit 0 when the editor's layout fills its
                                  drawing area X, Y, W x H: the drop-downs
                                  right below the tool-bar strip, the status
                                  strip's black rule at its height above the
                                  bottom and its white in the bottom-right
                                  corner
  shot.py frame SHOT X Y W H      exit 0 when a frame of the area's size has
                                  been drawn: the status strip as above
"""
import os
import subprocess
import sys

CYAN = (0, 216, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def _layout_size(name):
    """A size of the editor's layout in pixels, from the environment lib.sh
    sets (their one home)."""
    try:
        return int(os.environ[name])
    except KeyError:
        sys.exit("%s is not set: run the checks from a script that sources lib.sh" % name)


TOOLBAR_H = _layout_size("E2E_TOOLBAR_H")  # the tool-bar strip at the drawing area's top
COMBO_H = _layout_size("E2E_COMBO_H")  # the drop-downs under it
STATUS_H = _layout_size("E2E_STATUS_H")  # the status strip at the bottom
MARGIN = _layout_size("E2E_MARGIN")  # either side of a maximised window
DIVIDER_W = _layout_size("E2E_DIVIDER_W")  # between the map view and the palette


class Row:
    def __init__(self, data, start, width):
        self._data, self._start, self._width = data, start, width

    def __len__(self):
        return self._width

    def __getitem__(self, x):
        if isinstance(x, slice):
            return [self[i] for i in range(*x.indices(self._width))]
        if x < 0:
            x += self._width
        if not 0 <= x < self._width:
            raise IndexError("x %d outside 0..%d" % (x, self._width - 1))
        i = self._start + 3 * x
        return tuple(self._data[i:i + 3])

    def __iter__(self):
        return (self[x] for x in range(self._width))


class Image:
    """Rows of RGB pixels; index as image[y][x]."""

    def __init__(self, width, height, data):
        self.width, self.height, self._data = width, height, data

    def __len__(self):
        return self.height

    def __getitem__(self, y):
        if y < 0:
            y += self.height
        if not 0 <= y < self.height:
            raise IndexError("y %d outside 0..%d" % (y, self.height - 1))
        return Row(self._data, 3 * self.width * y, self.width)

    def __iter__(self):
        return (self[y] for y in range(self.height))


def parse_ppm(ppm, name):
    """The pixels of the binary 8-bit PPM bytes ppm as RGB rows."""
    # "P6", width, height, maxval, each followed by whitespace.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(name + ": unexpected PPM header " + repr(fields))
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, ppm[pos:pos + 3 * width * height])


def read_rgb(path):
    """The image at path (any format ImageMagick reads) as RGB rows."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "-alpha", "off", "ppm:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return parse_ppm(ppm, path)


def read_ppm(path):
    """A screenshot taken as binary PPM (import -window root -depth 8 x.ppm),
    read without starting ImageMagick."""
    with open(path, "rb") as f:
        return parse_ppm(f.read(), path)


def drawn(shot, x, y, w, h):
    """None when the layout fills the area, else what is wrong."""
    if shot[y + TOOLBAR_H][x + 300] != CYAN or shot[y + TOOLBAR_H - 1][x + 300] == CYAN:
        return "the drop-downs do not start %d pixels below the top %d" % (TOOLBAR_H, y)
    return frame(shot, x, y, w, h)


def frame(shot, x, y, w, h):
    """None when the status strip sits at the bottom of the area, else what
    is wrong."""
    if shot[y + h - STATUS_H][x + 100] != BLACK or shot[y + h - STATUS_H - 1][x + 100] == BLACK:
        return "the status strip does not start %d pixels above the bottom %d" % (STATUS_H, y + h)
    if shot[y + h - 2][x + w - 12] != WHITE:
        return "the status strip does not reach the right edge %d" % (x + w)
    print("drawn in %dx%d at %d,%d" % (w, h, x, y))
    return None


def main():
    cmd, shot = sys.argv[1], read_rgb(sys.argv[2])
    if cmd == "differs":
        other, (x, y, w, h) = read_rgb(sys.argv[3]), (int(v) for v in sys.argv[4:8])
        # A box reaching past the screen is cut to it.
        x0, y0 = max(x, 0), max(y, 0)
        w, h = min(x + w, shot.width) - x0, min(y + h, shot.height) - y0
        x, y = x0, y0
        if all(shot[py][x:x + w] == other[py][x:x + w] for py in range(y, y + h)):
            sys.exit("the box %dx%d at %d,%d is the same in both" % (w, h, x, y))
        return
    if cmd == "blend":
        over, under = read_rgb(sys.argv[3]), read_rgb(sys.argv[4])
        a, x, y, w, h = (int(v) for v in sys.argv[5:10])
        changed = False
        for py in range(y, y + h):
            for px in range(x, x + w):
                got, o, u = shot[py][px], over[py][px], under[py][px]
                want = tuple((a * oc + (255 - a) * uc) / 255 for oc, uc in zip(o, u))
                if any(abs(g - v) > 2 for g, v in zip(got, want)):
                    sys.exit("pixel %d,%d is %s, not %s blended on %s" % (px, py, got, o, u))
                changed = changed or o != u
        if not changed:
            sys.exit("the box %dx%d at %d,%d shows nothing over what was under it" % (w, h, x, y))
        return
    args = [int(v) for v in sys.argv[3:]]
    if cmd == "pixel":
        print(*shot[args[1]][args[0]])
    elif cmd == "is":
        for i in range(0, len(args), 5):
            x, y, want = args[i], args[i + 1], tuple(args[i + 2:i + 5])
            got = shot[y][x]
            if got != want:
                print("pixel %d,%d is %d %d %d, not %d %d %d" % ((x, y) + got + want))
                sys.exit(1)
    elif cmd == "has":
        x, y, w, h, r, g, b = args
        if not any(shot[py][px] == (r, g, b) for py in range(y, y + h) for px in range(x, x + w)):
            sys.exit("no pixel of the box %dx%d at %d,%d is %d %d %d" % (w, h, x, y, r, g, b))
    elif cmd == "varied":
        x, y, w, h = args
        colours = {shot[py][px] for py in range(y, y + h, 2) for px in range(x, x + w, 2)}
        if len(colours) < 2:
            sys.exit("the box %dx%d at %d,%d is one colour: %s" % (w, h, x, y, colours))
    elif cmd in ("drawn", "frame"):
        x, y, w, h = args
        sys.exit((drawn if cmd == "drawn" else frame)(shot, x, y, w, h))
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()

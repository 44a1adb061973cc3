#!/usr/bin/env python3
"""Writes an enlarged contact sheet of PNG images, for looking at generated art.

Usage: python3 tools/preview_images.py OUT.png ZOOM IMAGE.png...
Each image is shown nearest-neighbour enlarged ZOOM times on four backgrounds:
a checkerboard, white, the tool bar's blue highlight and a dark grey.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pngfile import read_png, write_png  # noqa: E402

BACKGROUNDS = [None, (255, 255, 255), (128, 128, 255), (60, 60, 60)]


def over(fg, bg):
    a = fg[3] / 255.0
    return tuple(int(round(f * a + b * (1 - a))) for f, b in zip(fg[:3], bg))


def main():
    out, zoom, paths = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    images = [read_png(p)[0] for p in paths]
    cell_w = max(len(img[0]) for img in images) * zoom + 8
    cell_h = max(len(img) for img in images) * zoom + 8
    width = cell_w * len(BACKGROUNDS)
    rows = [[(200, 200, 200)] * width for _ in range(cell_h * len(images))]
    for i, img in enumerate(images):
        for j, bg in enumerate(BACKGROUNDS):
            ox, oy = j * cell_w + 4, i * cell_h + 4
            for y in range(len(img) * zoom):
                for x in range(len(img[0]) * zoom):
                    if bg is None:
                        back = (230, 230, 230) if ((x // 8) + (y // 8)) % 2 else (170, 170, 170)
                    else:
                        back = bg
                    rows[oy + y][ox + x] = over(img[y // zoom][x // zoom], back)
    write_png(out, rows, alpha=False)


if __name__ == "__main__":
    main()

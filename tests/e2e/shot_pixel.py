"""Prints "r g b" of pixel X Y of a PNG screenshot: shot_pixel.py SHOT X Y."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import pngfile  # noqa: E402

rows, _ = pngfile.read_png(sys.argv[1])
p = rows[int(sys.argv[3])][int(sys.argv[2])]
print(p[0], p[1], p[2])

"""Prints "r g b" of pixel X Y of a PNG screenshot: shot_pixel.py SHOT X Y."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shot  # noqa: E402

print(*shot.read_rgb(sys.argv[1])[int(sys.argv[3])][int(sys.argv[2])])

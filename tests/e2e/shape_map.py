"""Maps in the wm2 layout for the map-shape end-to-end test.

  shape_map.py write FILE     a 6 x 5 map of 3 layers: layer 0 cell (x, y)
                              holds sheet tile (x, y), layer 1 cell (0, 0)
                              tile (2, 1), layer 2 cell (5, 4) tile (3, 3);
                              one group of type 5 at (1, 2), 2 x 2
  shape_map.py dump FILE      "W H LAYERS", then one line per layer with the
                              cells row by row ("x,y" for a tile, "." for
                              none), then one line per group "type x y w h"
"""
import struct
import sys


def write(path):
    w, h, layers = 6, 5, 3
    tiles = {(x, y, 0): (x, y) for x in range(w) for y in range(h)}
    tiles[(0, 0, 1)] = (2, 1)
    tiles[(5, 4, 2)] = (3, 3)
    data = b"WM3!" + struct.pack("<hhB", w, h, layers) + bytes(w * h)
    for layer in range(layers):
        for y in range(h):
            for x in range(w):
                t = tiles.get((x, y, layer))
                data += bytes([1, t[0], t[1], 0]) if t else bytes([0])
    data += struct.pack("<h", 1) + struct.pack("<ihhhh", 5, 1, 2, 2, 2)
    with open(path, "wb") as f:
        f.write(data)


def dump(path):
    with open(path, "rb") as f:
        data = f.read()
    w, h, layers = struct.unpack("<hhB", data[4:9])
    print(w, h, layers)
    pos = 9 + w * h
    for layer in range(layers):
        cells = []
        for y in range(h):
            for x in range(w):
                if data[pos] & 1:
                    cells.append("%d,%d" % (data[pos + 1], data[pos + 2]))
                    pos += 4
                else:
                    cells.append(".")
                    pos += 1
        print(" ".join(cells))
    (count,) = struct.unpack("<h", data[pos:pos + 2])
    pos += 2
    for _ in range(count):
        print("%d %d %d %d %d" % struct.unpack("<ihhhh", data[pos:pos + 12]))
        pos += 12


if __name__ == "__main__":
    {"write": write, "dump": dump}[sys.argv[1]](sys.argv[2])

"""Writes and reads maps in the wm2 layout for the end-to-end tests.

  wm2.py empty FILE W H LAYERS     write an empty map (version 3, no groups)
  wm2.py cell FILE X Y LAYER       print "sheetX sheetY sheet" or "empty"
"""
import struct
import sys


def write_empty(path, w, h, layers):
    data = b"WM3!" + struct.pack("<hhB", w, h, layers) + bytes(w * h)
    data += bytes(w * h * layers) + struct.pack("<h", 0)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"WM" or data[3:4] != b"!":
        raise ValueError("not a wm2 map")
    w, h, layers = struct.unpack("<hhB", data[4:9])
    pos = 9 + w * h
    cells = {}
    for layer in range(layers):
        for y in range(h):
            for x in range(w):
                present = data[pos] & 1
                pos += 1
                if present:
                    cells[(x, y, layer)] = tuple(data[pos:pos + 3])
                    pos += 3
    return cells


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd == "empty":
        write_empty(path, *(int(v) for v in sys.argv[3:6]))
    elif cmd == "cell":
        x, y, layer = (int(v) for v in sys.argv[3:6])
        c = read(path).get((x, y, layer))
        print("empty" if c is None else "%d %d %d" % c)


if __name__ == "__main__":
    main()

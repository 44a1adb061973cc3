"""Reads the editor's recovery files (their layout is in the README) for the
end-to-end tests, independently of the editor's own reader.

  recovery_file.py dump FILE    like shape_map.py dump: "W H LAYERS", one
                                line per layer ("x,y" for a tile, "." for
                                none), one line per group "type x y w h";
                                exits 1 when the file is not whole
  recovery_file.py name FILE    the map's file name ("" for a new map)
"""
import struct
import sys
import zlib

HEADER = 52


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER + 4 or data[:8] != b"ORVELRCV":
        raise ValueError("not a recovery file")
    (crc,) = struct.unpack("<I", data[-4:])
    if zlib.crc32(data[:-4]) != crc:
        raise ValueError("checksum mismatch")
    (version, written, layout, tile, w, h, layers, groups, name_len,
     folder_len) = struct.unpack("<Iqiiiiiiii", data[8:HEADER])
    pos = HEADER
    name = data[pos:pos + name_len].decode("utf-8", "replace")
    pos += name_len + folder_len + layers
    cells = {}
    for y in range(h):
        for x in range(w):
            for layer in range(layers):
                number, sheet, solid, sx, sy, _ = struct.unpack("<hhBBBB", data[pos:pos + 8])
                pos += 8
                if sheet >= 0:
                    cells[(x, y, layer)] = (sx, sy)
    group_list = []
    for _ in range(groups):
        group_list.append(struct.unpack("<iiiiii", data[pos:pos + 24]))
        pos += 24
    return name, w, h, layers, cells, group_list


def dump(path):
    _, w, h, layers, cells, groups = read(path)
    print(w, h, layers)
    for layer in range(layers):
        print(" ".join("%d,%d" % cells[(x, y, layer)] if (x, y, layer) in cells else "."
                       for y in range(h) for x in range(w)))
    for g in groups:
        print("%d %d %d %d %d" % (g[0], g[2], g[3], g[4], g[5]))


if __name__ == "__main__":
    try:
        if sys.argv[1] == "dump":
            dump(sys.argv[2])
        else:
            print(read(sys.argv[2])[0])
    except (OSError, ValueError, struct.error) as e:
        print(e, file=sys.stderr)
        sys.exit(1)

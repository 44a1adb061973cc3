"""Reads the editor's recovery files (their layout is in the README) for the
end-to-end tests and the kill harness, independently of the editor's own
reader: the snapshot, then each frame of the journal after it in turn, up to
the first frame that is cut short or does not check.

  recovery_file.py dump FILE      like shape_map.py dump: "W H LAYERS", one
                                  line per layer ("x,y" for a tile, "." for
                                  none), one line per group "type x y w h";
                                  exits 1 when the snapshot is not whole
  recovery_file.py name FILE      the map's file name ("" for a new map)
  recovery_file.py revision FILE  the revision of the last whole frame, and
                                  the bytes dropped after it
"""
import struct
import sys
import zlib

HEADER = 52
RECORD = 8
MOVED, CELLS, WHOLE = 0, 1, 2


class Map:
    pass


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER + 4 or data[:8] != b"ORVELRCV":
        raise ValueError("not a recovery file")
    (version, written, layout, tile, w, h, layers, groups, name_len,
     folder_len) = struct.unpack("<Iqiiiiiiii", data[8:HEADER])
    if version not in (1, 2, 3, 4):
        raise ValueError("version %d" % version)
    m = Map()
    m.w, m.h, m.layers, m.revision = w, h, layers, 0
    pos = HEADER
    m.name = data[pos:pos + name_len].decode("utf-8", "replace")
    pos += name_len + folder_len + layers
    row_bytes = w * layers * RECORD
    m.rows = [data[pos + y * row_bytes:pos + (y + 1) * row_bytes] for y in range(h)]
    pos += h * row_bytes
    m.groups = [struct.unpack("<iiiiii", data[pos + i * 24:pos + i * 24 + 24]) for i in range(groups)]
    pos += groups * 24
    if version >= 4:
        # The layers' facts and the source of a TMX or TMJ map, their length
        # first.
        (extra,) = struct.unpack("<Q", data[pos:pos + 8])
        m.extra = data[pos + 8:pos + 8 + extra]
        pos += 8 + extra
    end = pos + 4
    if len(data) < end or (version == 1 and len(data) != end):
        raise ValueError("sizes do not match the file")
    (crc,) = struct.unpack("<I", data[pos:end])
    if zlib.crc32(data[:pos]) != crc:
        raise ValueError("checksum mismatch")
    pos = end
    while pos + 8 <= len(data):
        (length,) = struct.unpack("<I", data[pos:pos + 4])
        if pos + 8 + length > len(data):
            break
        (crc,) = struct.unpack("<I", data[pos + 4 + length:pos + 8 + length])
        if zlib.crc32(data[pos:pos + 4 + length]) != crc:
            break
        apply_frame(m, data[pos + 4:pos + 4 + length])
        pos += 8 + length
    m.dropped = len(data) - pos
    return m


def apply_frame(m, body):
    revision, written, height, flags = struct.unpack("<QqiI", body[:24])
    at = 24
    if flags & 1:
        at += 8 + m.layers
        (count,) = struct.unpack("<I", body[at:at + 4])
        at += 4
        m.groups = [struct.unpack("<iiiiii", body[at + i * 24:at + i * 24 + 24]) for i in range(count)]
        at += count * 24
        (n,) = struct.unpack("<I", body[at:at + 4])
        m.name = body[at + 4:at + 4 + n].decode("utf-8", "replace")
        at += 4 + n
        (n,) = struct.unpack("<I", body[at:at + 4])
        at += 4 + n
    (entries,) = struct.unpack("<I", body[at:at + 4])
    at += 4
    rows = [m.rows[y] if y < len(m.rows) else None for y in range(height)]
    row_bytes = m.w * m.layers * RECORD
    for _ in range(entries):
        y, kind, source = struct.unpack("<III", body[at:at + 12])
        at += 12
        if kind == WHOLE:
            rows[y] = body[at:at + row_bytes]
            at += row_bytes
            continue
        row = bytearray(m.rows[source])
        if kind == CELLS:
            (runs,) = struct.unpack("<I", body[at:at + 4])
            at += 4
            for _ in range(runs):
                col, count = struct.unpack("<II", body[at:at + 8])
                at += 8
                n = count * m.layers * RECORD
                start = col * m.layers * RECORD
                row[start:start + n] = body[at:at + n]
                at += n
        rows[y] = bytes(row)
    m.rows, m.h, m.revision = rows, height, revision


def dump(path):
    m = read(path)
    print(m.w, m.h, m.layers)
    for layer in range(m.layers):
        cells = []
        for y in range(m.h):
            for x in range(m.w):
                off = (x * m.layers + layer) * RECORD
                _, sheet, _, sx, sy, _ = struct.unpack("<hhBBBB", m.rows[y][off:off + RECORD])
                cells.append("%d,%d" % (sx, sy) if sheet >= 0 else ".")
        print(" ".join(cells))
    for g in m.groups:
        print("%d %d %d %d %d" % (g[0], g[2], g[3], g[4], g[5]))


if __name__ == "__main__":
    try:
        if sys.argv[1] == "dump":
            dump(sys.argv[2])
        elif sys.argv[1] == "revision":
            m = read(sys.argv[2])
            print(m.revision, m.dropped)
        else:
            print(read(sys.argv[2]).name)
    except (OSError, ValueError, struct.error) as e:
        print(e, file=sys.stderr)
        sys.exit(1)

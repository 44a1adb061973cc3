#!/usr/bin/env python3
"""Writes the small broken map files of tests/data/bad.

Each file breaks one check of a map reader; the unit tests list every file
with its layout and the message the reader must fail with. The extension
tells the layout: .wm2, .map (kelp), .area (rook), .dune. Run from anywhere:
    python3 tools/make_bad_maps.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "bad")


def i16(*values):
    return b"".join(struct.pack("<h", v) for v in values)


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def wm2_header(w, h, layers, version=b"3"):
    return b"WM" + version + b"!" + i16(w, h) + bytes([layers])


def kelp_header(w, h, layers):
    return i16(w, h) + bytes([layers])


FILES = {
    # wm2
    "wm2_magic_version4.wm2": b"WM4!" + i16(1, 1) + bytes([1, 0, 0]),
    "wm2_magic_lowercase.wm2": b"wm3!" + i16(1, 1) + bytes([1, 0, 0]),
    "wm2_magic_cut.wm2": b"WM",
    "wm2_header_cut.wm2": b"WM3!" + b"\x02",
    "wm2_width_zero.wm2": wm2_header(0, 2, 1),
    "wm2_height_negative.wm2": wm2_header(2, -3, 1),
    "wm2_layers_missing.wm2": b"WM3!" + i16(2, 2),
    "wm2_layers_zero.wm2": wm2_header(2, 2, 0),
    "wm2_solids_cut.wm2": wm2_header(2, 2, 1) + bytes([0, 1, 0]),
    "wm2_presence_cut.wm2": wm2_header(2, 1, 1) + bytes([0, 0]) + bytes([0]),
    "wm2_sheet_x_cut.wm2": wm2_header(1, 1, 1) + bytes([0]) + bytes([1]),
    "wm2_sheet_y_cut.wm2": wm2_header(1, 1, 1) + bytes([0]) + bytes([1, 3]),
    "wm2_sheet_cut.wm2": wm2_header(1, 1, 2) + bytes([0]) + bytes([0]) + bytes([1, 3, 4]),
    "wm2_huge_header.wm2": wm2_header(32767, 32767, 255) + bytes(16),
    # kelp
    "kelp_quib.map": b"QUIB" + bytes([1, 0, 0, 0]),
    "kelp_header_cut.map": i16(2) + b"\x01",
    "kelp_width_zero.map": kelp_header(0, 1, 1),
    "kelp_height_negative.map": kelp_header(1, -1, 1),
    "kelp_layers_missing.map": i16(1, 1),
    "kelp_layers_zero.map": kelp_header(1, 1, 0),
    "kelp_x_missing.map": kelp_header(2, 1, 1) + bytes([3, 4]),
    "kelp_y_missing.map": kelp_header(2, 1, 1) + bytes([3, 4, 5]),
    "kelp_huge_header.map": kelp_header(32767, 32767, 255) + bytes(17),
    # rook
    "rook_width_cut.area": b"\x05\x00",
    "rook_width_zero.area": i32(0, 1, 0),
    "rook_width_above_65535.area": i32(65536, 1, 0),
    "rook_height_cut.area": i32(1) + b"\x01",
    "rook_height_negative.area": i32(1, -1, 0),
    "rook_count_cut.area": i32(1, 1) + b"\x01\x00",
    "rook_count_256.area": i32(1, 1, 256),
    "rook_table_cut.area": i32(1, 1, 2, 7) + b"\x01",
    "rook_table_4096.area": i32(1, 1, 2, 7, 4096),
    "rook_index_cut.area": i32(1, 1, 1, 7, 0, -1) + b"\x00",
    "rook_index_beyond_table.area": i32(2, 1, 1, 7) + i32(0, -1, -1, -1) + b"\x00"
    + i32(-1, 1, -1, -1) + b"\x00",
    "rook_solid_missing.area": i32(1, 1, 1, 7, 0, 0, -1, -1),
    "rook_huge_header.area": i32(65535, 65535, 1, 7, 0, -1, -1, -1),
    # dune
    "dune_width_cut.dune": b"\x01\x00\x00",
    "dune_width_zero.dune": i32(0, 1, 1),
    "dune_width_above_65535.dune": i32(65536, 1, 1),
    "dune_height_cut.dune": i32(1),
    "dune_height_zero.dune": i32(1, 0, 1),
    "dune_height_above_65535.dune": i32(1, 65536, 1),
    "dune_layers_cut.dune": i32(1, 1) + b"\x01",
    "dune_layers_zero.dune": i32(1, 1, 0),
    "dune_layers_above_4095.dune": i32(1, 1, 4096),
    "dune_tile_cut.dune": i32(2, 1, 1, 5) + bytes([0, 0]) + b"\x05\x00",
    "dune_sheet_missing.dune": i32(1, 1, 1, 5),
    "dune_solid_missing.dune": i32(1, 1, 1, 5) + bytes([0]),
    "dune_huge_header.dune": i32(65535, 65535, 4095, 5),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in sorted(FILES.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print(f"{len(FILES)} files in {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()

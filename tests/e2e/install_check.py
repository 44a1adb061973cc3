"""Checks on an installed Orvel for the installation tests.

  install_check.py png-size FILE        prints "WIDTH HEIGHT" from the PNG header
  install_check.py options HELP MAN     exit 0 when the --help text HELP and the
                                        manual page source MAN (gzip-compressed
                                        when named .gz) name the same options;
                                        otherwise prints the difference
  install_check.py copyright FILE       exit 0 when FILE is a copyright file in
                                        Debian's machine-readable format 1.0
                                        whose paragraphs cover every file (Files:
                                        *) and each name a copyright and a
                                        licence with its text; otherwise says
                                        what is wrong
  install_check.py palette SHOT SHEET X Y SCALE
                                        exit 0 when the palette drawn at X, Y
                                        of screenshot SHOT shows tiles (1, 1)
                                        to (6, 3) of the 16-pixel tile sheet
                                        SHEET at SCALE (magenta, transparent,
                                        and a 4-pixel rim of each tile left out)
"""
import gzip
import re
import struct
import sys

from shot import read_rgb

# An option: one or two dashes and a word, not part of a longer word (so
# "two-dimensional" and "tile-map" are not taken).
OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z_]*(?:-[a-z_]+)*")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        sys.exit(path + ": not a PNG file")
    return struct.unpack(">II", head[16:24])


def man_text(source):
    """The words of a manual page source as it reads: dashes as typed, font
    changes gone, the arguments of the alternating-font macros (.BI, .IR,
    ...) run together as they print."""
    text = source.replace("\\-", "-").replace("\\(dq", '"')
    text = re.sub(r"\\f[BIRP]", "", text)
    lines = []
    for line in text.splitlines():
        if line.startswith('.\\"'):
            continue
        macro = re.match(r"\.(BI|BR|IB|IR|RB|RI) (.*)", line)
        if macro:
            line = "".join(a.strip('"') for a in re.findall(r'"[^"]*"|\S+', macro.group(2)))
        lines.append(line)
    return "\n".join(lines)


def options(help_path, man_path):
    with open(help_path) as f:
        in_help = set(OPTION.findall(f.read()))
    with (gzip.open if man_path.endswith(".gz") else open)(man_path, "rt") as f:
        in_man = set(OPTION.findall(man_text(f.read())))
    if in_help != in_man:
        sys.exit("only in --help: %s; only in the manual page: %s"
                 % (sorted(in_help - in_man) or "none", sorted(in_man - in_help) or "none"))
    print("both name", " ".join(sorted(in_help)))


DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(path):
    """The paragraphs of a file of Debian control syntax, each a dict of
    field name to its lines (the first line's value, then the continuation
    lines)."""
    out, fields, name = [], {}, None
    with open(path) as f:
        for number, line in enumerate(f.read().splitlines(), 1):
            if not line.strip():
                if fields:
                    out.append(fields)
                fields, name = {}, None
            elif line[0] in " \t":
                if name is None:
                    sys.exit("%s:%d: a continuation line outside a field" % (path, number))
                fields[name].append(line.strip())
            else:
                field = re.match(r"([!-9;-~][!-9;-~]*):(.*)$", line)
                if not field:
                    sys.exit("%s:%d: not a field: %s" % (path, number, line))
                name = field.group(1)
                if name in fields:
                    sys.exit("%s:%d: %s given twice in one paragraph" % (path, number, name))
                fields[name] = [field.group(2).strip()]
    if fields:
        out.append(fields)
    return out


def copyright_file(path):
    paras = paragraphs(path)
    if not paras or paras[0].get("Format", [""])[0] != DEP5_FORMAT:
        sys.exit("%s: the first paragraph has no Format: %s" % (path, DEP5_FORMAT))
    files = [p for p in paras[1:] if "Files" in p]
    texts = {p["License"][0] for p in paras[1:] if "Files" not in p and "License" in p}
    if not any(p["Files"][0].split() == ["*"] for p in files):
        sys.exit("%s: no Files: * paragraph" % path)
    for p in files:
        for field in ("Copyright", "License"):
            if not "".join(p.get(field, [])):
                sys.exit("%s: Files: %s has no %s" % (path, p["Files"][0], field))
        licence = p["License"][0]
        if len(p["License"]) == 1 and licence not in texts:
            sys.exit("%s: the licence %s of Files: %s has no text" % (path, licence, p["Files"][0]))
    print("%s: %d paragraphs of files" % (path, len(files)))


def palette(shot_path, sheet_path, x0, y0, scale):
    shot, sheet = read_rgb(shot_path), read_rgb(sheet_path)
    cell, rim, checked = 16 * scale, 4, 0
    for ty in range(1, 4):
        for tx in range(1, 7):
            for y in range(rim, cell - rim):
                for x in range(rim, cell - rim):
                    want = sheet[ty * 16 + y // scale][tx * 16 + x // scale]
                    if want == (255, 0, 255):
                        continue
                    got = shot[y0 + ty * cell + y][x0 + tx * cell + x]
                    if got != want:
                        sys.exit("palette tile (%d, %d) at %d,%d: %s, the sheet has %s"
                                 % (tx, ty, x0 + tx * cell + x, y0 + ty * cell + y, got, want))
                    checked += 1
    if checked == 0:
        sys.exit("the sheet has no opaque pixels in tiles (1, 1) to (6, 3)")
    print("palette matches the sheet in %d pixels" % checked)


def main():
    cmd = sys.argv[1]
    if cmd == "png-size":
        print(*png_size(sys.argv[2]))
    elif cmd == "options":
        options(sys.argv[2], sys.argv[3])
    elif cmd == "copyright":
        copyright_file(sys.argv[2])
    elif cmd == "palette":
        palette(sys.argv[2], sys.argv[3], *(int(v) for v in sys.argv[4:7]))
    else:
        sys.exit("unknown check " + cmd)


if __name__ == "__main__":
    main()

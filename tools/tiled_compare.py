#!/usr/bin/env python3
"""Compares two TMX or TMJ maps element by element.

  tiled_compare.py A B [--ignore-cells] [--objects-only]

Exit 0 when they hold the same elements with the same attributes, in the
same order, the same texts (white space around them aside) and the same
layer cells. Layer data is compared as the cells it decodes to, whatever
its encoding or compression (XML <tile> elements and CSV alike), so a map
written back with the same cells compares equal to the original. With
--ignore-cells the cells and the sizes they follow (width and height of the
map and its layers, chunk lists) are not compared; with --objects-only only
the objects, the image layers, the properties of every element and the
tilesets are. Prints the first difference and exits 1 otherwise.
"""
import base64
import gzip
import json
import struct
import sys
import zlib
import xml.etree.ElementTree as ET

import subprocess


def gids_of_text(text, encoding, compression):
    text = (text or "").strip()
    if encoding == "csv":
        return [int(v) for v in text.replace("\n", "").split(",") if v.strip()]
    raw = base64.b64decode(text)
    if compression == "zlib":
        raw = zlib.decompress(raw)
    elif compression == "gzip":
        raw = gzip.decompress(raw)
    elif compression == "zstd":
        raw = subprocess.run(["zstd", "-dc"], input=raw, stdout=subprocess.PIPE,
                             check=True).stdout
    return list(struct.unpack("<%dI" % (len(raw) // 4), raw))


def xml_cells(data):
    enc, comp = data.get("encoding", ""), data.get("compression", "")
    chunks = [c for c in data if c.tag == "chunk"]
    if chunks:
        return [(int(c.get("x")), int(c.get("y")), int(c.get("width")),
                 gids_of_text(c.text, enc, comp)) for c in chunks]
    if enc == "":
        return [int(t.get("gid", "0")) for t in data if t.tag == "tile"]
    return gids_of_text(data.text, enc, comp)


def cells_by_place(chunks):
    """Chunks as {(x, y): gid} for the non-empty cells."""
    out = {}
    for x, y, w, gids in chunks:
        for i, g in enumerate(gids):
            if g:
                out[(x + i % w, y + i // w)] = g
    return out


SIZE_KEYS = {"width", "height"}


def compare_xml(a, b, path, opts):
    if a.tag != b.tag:
        return "%s: <%s> against <%s>" % (path, a.tag, b.tag)
    here = "%s/%s" % (path, a.tag)
    if a.tag == "data":
        enc_a, enc_b = a.get("encoding", ""), b.get("encoding", "")
        if enc_a not in ("", "csv") or enc_b not in ("", "csv"):
            if enc_a != enc_b or a.get("compression") != b.get("compression"):
                return "%s: encoding %r %r against %r %r" % (
                    here, enc_a, a.get("compression"), enc_b, b.get("compression"))
        if opts["cells"]:
            ca, cb = xml_cells(a), xml_cells(b)
            if ca and isinstance(ca[0], tuple):
                ca, cb = cells_by_place(ca), cells_by_place(cb)
            if ca != cb:
                return "%s: the cells differ" % here
        return None
    skip = set()
    if not opts["cells"] and a.tag in ("map", "layer"):
        skip = SIZE_KEYS
    ia = [(k, v) for k, v in a.attrib.items() if k not in skip]
    ib = [(k, v) for k, v in b.attrib.items() if k not in skip]
    if ia != ib:
        return "%s: attributes %s against %s" % (here, ia, ib)
    if (a.text or "").strip() != (b.text or "").strip():
        return "%s: text %r against %r" % (here, a.text, b.text)
    ka, kb = list(a), list(b)
    if len(ka) != len(kb):
        return "%s: %d children against %d (%s against %s)" % (
            here, len(ka), len(kb), [c.tag for c in ka], [c.tag for c in kb])
    for i, (x, y) in enumerate(zip(ka, kb)):
        d = compare_xml(x, y, here + "[%d]" % i, opts)
        if d:
            return d
    return None


def json_cells(layer):
    enc, comp = layer.get("encoding", "csv"), layer.get("compression", "")

    def decode(data):
        return data if isinstance(data, list) else gids_of_text(data, "base64", comp)

    if "chunks" in layer:
        return cells_by_place([(c["x"], c["y"], c["width"], decode(c["data"]))
                               for c in layer["chunks"]])
    return decode(layer.get("data", []))


def compare_json(a, b, path, opts):
    if type(a) != type(b) and not (isinstance(a, (int, float)) and isinstance(b, (int, float))):
        return "%s: %r against %r" % (path, a, b)
    if isinstance(a, dict):
        cells_layer = a.get("type") == "tilelayer"
        keys_a = [k for k in a if not (cells_layer and k in ("data", "chunks"))]
        keys_b = [k for k in b if not (cells_layer and k in ("data", "chunks"))]
        if not opts["cells"] and (cells_layer or path == ""):
            keys_a = [k for k in keys_a if k not in SIZE_KEYS]
            keys_b = [k for k in keys_b if k not in SIZE_KEYS]
        if keys_a != keys_b:
            return "%s: keys %s against %s" % (path, keys_a, keys_b)
        for k in keys_a:
            d = compare_json(a[k], b[k], path + "/" + k, opts)
            if d:
                return d
        if cells_layer and opts["cells"] and json_cells(a) != json_cells(b):
            return "%s: the cells differ" % path
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s: %d items against %d" % (path, len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            d = compare_json(x, y, "%s[%d]" % (path, i), opts)
            if d:
                return d
        return None
    return None if a == b else "%s: %r against %r" % (path, a, b)


def kept_parts_xml(root):
    """The parts the editor never edits, as one comparable list."""
    out = []
    for e in root.iter():
        if e.tag in ("object", "imagelayer", "properties", "tileset", "objectgroup"):
            if e.tag == "objectgroup" and e.get("name") == "Groups":
                continue
            out.append(ET.tostring(e, encoding="unicode").strip())
    return out


def kept_parts_json(doc):
    out = [json.dumps(doc.get("properties"), sort_keys=True),
           json.dumps(doc.get("tilesets"), sort_keys=True)]

    def walk(layers):
        for l in layers:
            if l.get("type") == "group":
                walk(l.get("layers", []))
            if l.get("type") in ("objectgroup", "imagelayer") and l.get("name") != "Groups":
                out.append(json.dumps(l, sort_keys=True))
            out.append(json.dumps(l.get("properties"), sort_keys=True))
    walk(doc.get("layers", []))
    return out


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    opts = {"cells": "--ignore-cells" not in sys.argv}
    a, b = args
    with open(a, "rb") as f:
        xml = f.read().lstrip()[:1] == b"<"
    if xml:
        ra, rb = ET.parse(a).getroot(), ET.parse(b).getroot()
        if "--objects-only" in sys.argv:
            pa, pb = kept_parts_xml(ra), kept_parts_xml(rb)
            diff = None if pa == pb else "the objects, properties or tilesets differ"
        else:
            diff = compare_xml(ra, rb, "", opts)
    else:
        with open(a) as fa, open(b) as fb:
            ja, jb = json.load(fa), json.load(fb)
        if "--objects-only" in sys.argv:
            diff = None if kept_parts_json(ja) == kept_parts_json(jb) else \
                "the objects, properties or tilesets differ"
        else:
            diff = compare_json(ja, jb, "", opts)
    if diff:
        print("%s and %s differ: %s" % (a, b, diff))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Opens real TMX/TMJ maps as their owners have them and compares the
editor's picture of each with the reference renderer's.

  realmaps_check.py [options] SOURCE...

SOURCE is a folder (every .tmx, .tmj and map-like .json file under it), a
manifest (a text file: one map path a line, relative to the manifest's
folder, anything after the path ignored, '#' starts a comment) or a map.

For each map, `orvel --render MAP OUT.png` runs with no -tiles and no edits,
in the map's own folder (where a user who keeps the map would run it), with
a private HOME, and `tmxrasterizer --no-smoothing MAP REF.png` draws the
reference (hidden layers stay hidden, scale 1; object and image layers are
hidden in the reference, since the editor draws tile layers only and says so
on stderr; the margins the reference adds around the map for layers'
offsets, hidden layers' included, are cut off it). The editor's run is held
to a time limit (--time, wall clock) and a memory limit (--memory, peak
resident size), and each map gets one result:

  same       opened, and the pictures agree
  differs    opened, but the pictures differ (the first difference is told)
  opened     opened, but the reference renderer could not draw it
  refused    orvel said why it cannot open the map (its message is told)
  crashed    orvel ended by a signal, or with a status other than 0 or 1,
             or with status 0 and no picture
  hung       orvel still ran at four times the time limit and was stopped
  too slow   orvel finished, but after the time limit
  too big    orvel's peak resident size passed the memory limit

Two pictures agree when they have the same size and every pixel agrees:
pixels transparent in both agree whatever their colour, and any other pixel
may differ by up to --tolerance levels in each channel. The two renderers
round differently where half-transparent pixels or layers are blended, and
such a pixel can come out opaque (a layer at opacity 0.49 over an opaque
one), so which pixels were blended cannot be told from the pictures; a tile
drawn wrong, shifted, unflipped or at the wrong opacity differs by far more.

With --expect FILE, the maps are the ones FILE lists (paths relative to its
folder; every map under that folder must be listed, unless --only-listed),
one a line:

  MAP same [known] [# why]
  MAP refused [known] -- PART OF THE MESSAGE [# why]

"same": the map must open with the reference's picture; "refused": orvel
must refuse it with a message containing the text after "--". "known" marks
a map that the editor cannot handle as expected yet: its result is reported
but does not fail the run, and a known map that now meets its expectation is
reported so that the mark can be removed. A crash, a hang, or passing the
time or memory limit fails the run for every map, known or not.

Exit status: 0 when every expectation not marked known held (or, without
--expect, whatever the results), 1 otherwise, 2 for a usage error or a
missing tool. Needs ImageMagick's `convert` to decode the pictures, the
tiled package's `tmxrasterizer` and GNU time (`/usr/bin/time`).
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

MAP_SUFFIXES = (".tmx", ".tmj", ".json")
RESULTS = ["same", "differs", "opened", "refused", "crashed", "hung", "too slow", "too big"]
# Results that fail a run whatever the map's expectation says.
ALWAYS_FAILS = {"crashed", "hung", "too slow", "too big"}
# GNU time: the peak resident size of the program alone.
TIME = "/usr/bin/time"


def is_map(path):
    """A .tmx or .tmj file, or a .json file that holds a map (a tileset
    or any other JSON file is not one)."""
    if path.endswith((".tmx", ".tmj")):
        return True
    if not path.endswith(".json"):
        return False
    try:
        with open(path, "rb") as f:
            head = json.load(f)
    except (OSError, ValueError):
        return False
    return isinstance(head, dict) and head.get("type") == "map" or (
        isinstance(head, dict) and "layers" in head and "tilewidth" in head and "orientation" in head)


def maps_of(source):
    """The paths of the maps a SOURCE (folder, map or manifest) names."""
    if os.path.isdir(source):
        found = []
        for folder, dirs, files in os.walk(source):
            dirs.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                if name.endswith(MAP_SUFFIXES) and is_map(path):
                    found.append(path)
        return found
    if source.endswith(MAP_SUFFIXES):
        return [source]
    base = os.path.dirname(os.path.abspath(source))
    found = []
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                found.append(os.path.join(base, line.split()[0]))
    return found


class Expectation:
    def __init__(self, outcome, known, message, line):
        self.outcome, self.known, self.message, self.line = outcome, known, message, line


def read_expectations(path):
    """[(map path, Expectation)] in the file's order; a malformed line is a
    usage error naming the line."""
    base = os.path.dirname(os.path.abspath(path))
    out = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            head, _, message = text.partition("--")
            words = head.split()
            message = message.strip()
            known = "known" in words[2:]
            extra = [w for w in words[2:] if w != "known"]
            if (len(words) < 2 or words[1] not in ("same", "refused") or extra
                    or (words[1] == "refused") != bool(message)):
                print("%s:%d: expected 'MAP same [known]' or 'MAP refused [known] -- MESSAGE'"
                      % (path, number), file=sys.stderr)
                sys.exit(2)
            out.append((os.path.join(base, words[0]), Expectation(words[1], known, message, number)))
    return out


def layers_of(path):
    """[(kind, name, x offset, y offset)] of every layer of a map at any
    depth of its groups, kind one of "tilelayer", "objectgroup",
    "imagelayer", "group", the offsets in pixels including those of the
    groups around the layer; [] for a map that does not parse (the
    reference will say why)."""
    out = []
    kinds = {"layer": "tilelayer", "objectgroup": "objectgroup", "imagelayer": "imagelayer",
             "group": "group"}
    try:
        if path.endswith(".tmx"):
            # The map's children only: a tileset's tiles hold object groups too.
            stack = [(element, 0.0, 0.0) for element in ET.parse(path).getroot()]
            while stack:
                element, x, y = stack.pop()
                kind = kinds.get(element.tag)
                if kind:
                    x += float(element.get("offsetx", 0))
                    y += float(element.get("offsety", 0))
                    out.append((kind, element.get("name", ""), x, y))
                    if kind == "group":
                        stack.extend((child, x, y) for child in element)
        else:
            with open(path, encoding="utf-8") as f:
                stack = [(layer, 0.0, 0.0) for layer in json.load(f).get("layers", [])]
            while stack:
                layer, x, y = stack.pop()
                if not isinstance(layer, dict):
                    continue
                x += float(layer.get("offsetx", 0))
                y += float(layer.get("offsety", 0))
                out.append((layer.get("type", ""), layer.get("name", ""), x, y))
                stack.extend((child, x, y) for child in layer.get("layers", []) or [])
    except (OSError, ValueError, TypeError, ET.ParseError, AttributeError):
        return []
    return out


def hidden_in_reference(layers):
    """The names of the object and image layers, which the reference draws
    and the editor does not, and the names of the tile layers that hiding
    them by name hides too."""
    hidden = {name for kind, name, _, _ in layers if kind in ("objectgroup", "imagelayer") and name}
    tiles = {name for kind, name, _, _ in layers if kind == "tilelayer"}
    return sorted(hidden), sorted(tiles & hidden)


def offset_margins(layers):
    """(left, top, right, bottom): the pixels the reference adds around the
    map for its layers' offsets (hidden layers' included), the map itself
    drawn at (left, top)."""
    margins = [0, 0, 0, 0]
    for kind, _, x, y in layers:
        if kind != "group":
            for i, v in enumerate((-x, -y, x, y)):
                margins[i] = max(margins[i], math.ceil(v))
    return tuple(margins)


def resident_kb(pid):
    """The peak resident size so far of pid's children (the program under
    GNU time), in kB; 0 when it cannot be read."""
    peak = 0
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        return 0
    for child in children:
        try:
            with open("/proc/%d/status" % child) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
    return peak


def run_limited(argv, cwd, env, limit, memory_kb):
    """Runs argv; returns (status, stdout+stderr text, wall seconds, peak
    resident kB, stopped). The peak is measured by GNU time, which starts
    the program from its own small process: a program started straight from
    this script would count this script's memory in its own peak. The
    process is stopped at four times the time limit or when its resident
    size passes four times the memory limit, so that a runaway map cannot
    take the machine down; stopped then says which ("hung" or "too big")."""
    log = tempfile.TemporaryFile()
    memory = tempfile.NamedTemporaryFile(prefix="realmaps_rss.", delete=False)
    memory.close()
    start = time.monotonic()
    proc = subprocess.Popen([TIME, "-f", "%M", "-o", memory.name] + argv, cwd=cwd, env=env,
                            stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    stopped = None
    peak = 0
    while proc.poll() is None:
        peak = max(peak, resident_kb(proc.pid))
        if time.monotonic() - start > 4 * limit:
            stopped = "hung"
        elif peak > 4 * memory_kb:
            stopped = "too big"
        if stopped:
            os.killpg(proc.pid, 9)
            proc.wait()
            break
        time.sleep(0.01)
    wall = time.monotonic() - start
    log.seek(0)
    text = log.read().decode("utf-8", "replace")
    log.close()
    with open(memory.name) as f:
        lines = f.read().split()
    os.unlink(memory.name)
    if lines and lines[-1].isdigit():
        peak = max(peak, int(lines[-1]))
    return proc.returncode, text, wall, peak, stopped


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG file" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def rgba(path):
    """(width, height, RGBA bytes) of a PNG, decoded by ImageMagick."""
    width, height = png_size(path)
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True).stdout
    if len(data) != width * height * 4:
        raise ValueError("%s decoded to %d bytes, not %d x %d x 4" % (path, len(data), width, height))
    return width, height, data


def pixels_agree(a, b, tolerance):
    """a and b: RGBA tuples. See the module's text for the rule."""
    if a == b or (a[3] == 0 and b[3] == 0):
        return True
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def compare(ours, reference, tolerance, margins):
    """(None, whether the pictures are empty) when the pictures agree, else
    (what differs first and how many pixels differ, False). margins: what
    to cut off the reference's left, top, right and bottom first."""
    wa, ha, da = rgba(ours)
    wb, hb, db = rgba(reference)
    left, top, right, bottom = margins
    if any(margins) and wb > left + right and hb > top + bottom:
        w = wb - left - right
        db = b"".join(db[(y * wb + left) * 4:(y * wb + left + w) * 4] for y in range(top, hb - bottom))
        wb, hb = w, hb - top - bottom
    if (wa, ha) != (wb, hb):
        return "the picture is %d x %d pixels, the reference's %d x %d" % (wa, ha, wb, hb), False
    if da == db:
        return None, max(da[3::4], default=0) == 0
    stride = wa * 4
    first = None
    count = 0
    for y in range(ha):
        ra = da[y * stride:(y + 1) * stride]
        rb = db[y * stride:(y + 1) * stride]
        if ra == rb:
            continue
        for x in range(wa):
            pa = tuple(ra[4 * x:4 * x + 4])
            pb = tuple(rb[4 * x:4 * x + 4])
            if not pixels_agree(pa, pb, tolerance):
                count += 1
                if first is None:
                    first = (x, y, pa, pb)
    if first is None:
        return None, False
    x, y, pa, pb = first
    return "%d pixels differ, first (%d, %d): %s, the reference's %s" % (count, x, y, pa, pb), False


def message_of(output):
    """orvel's reason for refusing: its last line that is not a note or a
    library's warning."""
    lines = [l.strip() for l in output.splitlines() if l.strip()]
    reasons = [l for l in lines if not l.startswith(("orvel: note:", "libpng warning"))]
    return (reasons or lines or ["(no message)"])[-1]


def check_map(path, args, work, env):
    """(result, detail, wall seconds, peak kB) for one map."""
    path = os.path.abspath(path)
    folder = os.path.dirname(path)
    stem = re.sub(r"[^A-Za-z0-9_.-]", "_", os.path.relpath(path, "/"))
    ours = os.path.join(work, stem + ".png")
    reference = os.path.join(work, stem + ".ref.png")
    status, output, wall, peak, stopped = run_limited(
        [args.orvel, "--render", path, ours], folder, env, args.time, args.memory * 1024)
    notes = [l for l in output.splitlines() if l.startswith("orvel: note:")]
    if stopped:
        return stopped, "stopped after %.1f s at %d MB" % (wall, peak // 1024), wall, peak
    if status not in (0, 1) or (status == 0 and not os.path.exists(ours)):
        return "crashed", "status %d: %s" % (status, message_of(output)), wall, peak
    if peak > args.memory * 1024:
        return "too big", "peak %d MB" % (peak // 1024), wall, peak
    if wall > args.time:
        return "too slow", "%.1f s" % wall, wall, peak
    if status == 1:
        return "refused", message_of(output), wall, peak
    argv = ["tmxrasterizer", "--no-smoothing"]
    layers = layers_of(path)
    hidden, shared = hidden_in_reference(layers)
    for name in hidden:
        argv += ["--hide-layer", name]
    margins = offset_margins(layers)
    if any(margins):
        notes.append("the reference's margins for layer offsets cut off: %d, %d, %d, %d" % margins)
    if shared:
        notes.append("tile layers hidden in the reference for sharing a name with an object or "
                     "image layer: " + ", ".join(shared))
    try:
        peer = subprocess.run(argv + [path, reference], cwd=folder, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=120)
    except subprocess.TimeoutExpired:
        return "opened", "the reference took more than 120 s", wall, peak
    if peer.returncode != 0 or not os.path.exists(reference):
        text = peer.stdout.decode("utf-8", "replace").strip().splitlines()
        return "opened", "the reference failed: %s" % (text[-1] if text else peer.returncode), wall, peak
    difference, empty = compare(ours, reference, args.tolerance, margins)
    if difference:
        return "differs", " | ".join([difference] + notes), wall, peak
    # A map whose tile layers are empty agrees trivially: say so.
    return "same", " | ".join(["(both pictures empty)"] * empty + notes), wall, peak


def reason_of(detail, path):
    """A refusal's message without what names one map (its file, line,
    layer and tileset names and numbers), so that refusals for the same
    reason count together."""
    text = detail.replace(path, "MAP")
    text = re.sub(r"^orvel: [^:]*: ", "", text)
    text = re.sub(r'"[^"]*"', '"…"', text)
    text = re.sub(r"\d+", "N", text)
    text = re.sub(r"^(line N: |line N, the tileset file \"…\": |tilesets\[N\]: |layers\[N\] \"…\": )",
                  "", text)
    return text


def meets(expectation, result, detail):
    if expectation.outcome == "same":
        return result == "same"
    return result == "refused" and expectation.message in detail


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("sources", nargs="*", help="folders, manifests or maps")
    parser.add_argument("--expect", help="a file of expectations (see the text of this script)")
    parser.add_argument("--orvel", default=os.environ.get("ORVEL_BIN", "orvel"))
    parser.add_argument("--time", type=float, default=5.0, help="seconds (default 5)")
    parser.add_argument("--memory", type=int, default=200, help="MB of peak resident size (200)")
    parser.add_argument("--tolerance", type=int, default=2,
                        help="levels a pixel may differ by in each channel (2)")
    parser.add_argument("--keep", help="keep the pictures in this folder")
    parser.add_argument("--only-listed", action="store_true",
                        help="with --expect: maps under its folder need not all be listed")
    args = parser.parse_args()
    if not args.sources and not args.expect:
        parser.error("name a folder, a manifest or a map, or --expect FILE")
    for tool, package in (("convert", "imagemagick"), ("tmxrasterizer", "tiled"), (TIME, "time")):
        if not shutil.which(tool):
            print("realmaps_check: %s is missing (package %s)" % (tool, package), file=sys.stderr)
            return 2
    args.orvel = os.path.abspath(shutil.which(args.orvel) or args.orvel)
    entries = read_expectations(args.expect) if args.expect else []
    for source in args.sources:
        entries += [(os.path.abspath(m), None) for m in maps_of(source)]
    # A map added beside the expectations but not listed would never be
    # checked.
    unlisted = []
    if args.expect and not args.only_listed:
        listed = {m for m, _ in entries}
        unlisted = [m for m in maps_of(os.path.dirname(os.path.abspath(args.expect)))
                    if os.path.abspath(m) not in listed]

    home = tempfile.mkdtemp(prefix="realmaps_home.")
    work = args.keep or tempfile.mkdtemp(prefix="realmaps_pictures.")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_STATE_HOME=os.path.join(home, "state"), XDG_RUNTIME_DIR=home,
               QT_QPA_PLATFORM="offscreen")
    env.pop("DISPLAY", None)
    counts = {r: 0 for r in RESULTS}
    empty = 0
    refusals = {}
    failed = []
    now_pass = []
    paths = [os.path.abspath(m) for m, _ in entries]
    base = os.path.commonpath(paths) if paths else "."
    if len(paths) == 1 or not os.path.isdir(base):
        base = os.path.dirname(base)
    names = [os.path.relpath(m, base) for m in paths]
    width = max([len(n) for n in names] + [10])
    try:
        for (path, expectation), name in zip(entries, names):
            if not os.path.exists(path):
                result, detail, wall, peak = "refused", "no such file", 0.0, 0
                if expectation is None or expectation.outcome != "refused":
                    print("realmaps_check: %s does not exist" % path, file=sys.stderr)
                    failed.append(path)
                    continue
            else:
                result, detail, wall, peak = check_map(path, args, work, env)
            counts[result] += 1
            empty += detail.startswith("(both pictures empty)")
            if result == "refused":
                reason = reason_of(detail, path)
                refusals[reason] = refusals.get(reason, 0) + 1
            verdict = ""
            if expectation:
                ok = meets(expectation, result, detail)
                if result in ALWAYS_FAILS or (not ok and not expectation.known):
                    verdict = "  FAIL (expected %s)" % expectation.outcome
                    failed.append(path)
                elif ok and expectation.known:
                    verdict = "  NOW PASSES: remove 'known' from line %d" % expectation.line
                    now_pass.append(path)
                elif not ok:
                    verdict = "  (known)"
            print("%-*s  %-8s %5.2f s %4d MB  %s%s" % (width, name, result, wall, peak // 1024,
                                                    detail.replace(path, "MAP"), verdict), flush=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    total = sum(counts.values())
    print("\n%d maps: " % total + ", ".join("%d %s" % (counts[r], r) for r in RESULTS))
    if empty:
        print("  same %3d: both pictures empty (no tile drawn)" % empty)
    for reason, n in sorted(refusals.items(), key=lambda kv: -kv[1]):
        print("  refused %3d: %s" % (n, reason))
    for path in unlisted:
        print("%s is not listed in %s" % (path, args.expect))
        failed.append(path)
    if now_pass:
        print("%d known failures now meet their expectation" % len(now_pass))
    if failed:
        print("%d maps failed their expectation" % len(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

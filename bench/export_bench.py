"""orvel --render against tmxrasterizer on the same maps, in one run.

Usage: export_bench.py ORVEL_BIN [--runs N] [--small-only]

Makes two maps over the demo sheets (16-pixel tiles): 256 x 256 cells with 4
layers (a 4096 x 4096 picture) and 1024 x 1024 cells with 2 layers (16384 x
16384). Each is exported to TMX with `orvel --convert --to tmx`, then drawn by
`orvel --render` and by `tmxrasterizer` (QT_QPA_PLATFORM=offscreen), each run
alone; prints the best wall time, the processor time of that run (user +
system, steadier than wall time on a shared machine) and the peak resident
memory of each, and the ratios. It measures; it never passes or fails.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
SHEETS = os.path.join(ROOT, "assets", "demo")


def write_wm2(path, w, h, layers, seed):
    """Every cell of layer 0 holds a tile; upper layers are about half full,
    from both demo sheets (16 x 16 tiles each)."""
    rng = random.Random(seed)
    out = bytearray(b"WM3!" + struct.pack("<hhB", w, h, layers))
    out += bytes(rng.random() < 0.1 for _ in range(w * h))
    for layer in range(layers):
        row_choices = []
        for _ in range(64):
            cells = bytearray()
            for _ in range(w):
                if layer == 0 or rng.random() < 0.5:
                    n = rng.randrange(256)
                    cells += bytes([1, n % 16, n // 16, rng.randrange(2)])
                else:
                    cells.append(0)
            row_choices.append(bytes(cells))
        for y in range(h):
            out += row_choices[rng.randrange(64)]
    out += struct.pack("<h", 0)
    with open(path, "wb") as f:
        f.write(out)


def measure(cmd, env):
    """Wall seconds, processor seconds and peak resident memory (MiB) of one
    run of cmd."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.monotonic() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed: %s" % (" ".join(cmd), err))
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    orvel = os.path.abspath(sys.argv[1])
    runs = 3
    if "--runs" in sys.argv:
        runs = int(sys.argv[sys.argv.index("--runs") + 1])
    small_only = "--small-only" in sys.argv
    tmx = shutil.which("tmxrasterizer")
    if not tmx:
        sys.exit("tmxrasterizer (Debian package tiled) is needed")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("DISPLAY", None)
    work = tempfile.mkdtemp(prefix="orvel-export-bench-")
    env["XDG_CONFIG_HOME"] = work
    try:
        cases = [("256x256, 4 layers", 256, 256, 4)]
        if not small_only:
            cases.append(("1024x1024, 2 layers", 1024, 1024, 2))
        print("%-22s %-14s %9s %9s %10s" % ("map", "renderer", "best s", "cpu s", "peak MiB"))
        for name, w, h, layers in cases:
            base = os.path.join(work, "m%dx%d" % (w, h))
            write_wm2(base + ".wm2", w, h, layers, w)
            subprocess.run([orvel, "--convert", "-tiles", SHEETS, "--to", "tmx", base + ".wm2",
                            base + ".tmx"], check=True, env=env)
            results = {}
            commands = {
                "orvel --render": [orvel, "--render", "-tiles", SHEETS, base + ".wm2",
                                   base + ".orvel.png"],
                "tmxrasterizer": [tmx, "--no-smoothing", base + ".tmx", base + ".tiled.png"],
            }
            for _ in range(runs):
                for label, cmd in commands.items():  # interleaved runs
                    t, cpu, mem = measure(cmd, env)
                    best = results.get(label, (t, cpu, mem))
                    if t <= best[0]:
                        best = (t, cpu, best[2])
                    results[label] = (best[0], best[1], max(best[2], mem))
            for label, (t, cpu, mem) in results.items():
                print("%-22s %-14s %9.2f %9.2f %10.1f" % (name, label, t, cpu, mem))
            (ot, oc, om), (tt, tc, tm) = results["orvel --render"], results["tmxrasterizer"]
            print("%-22s %-14s %8.2fx %8.2fx %9.3fx   (targets: time <= 0.5x, memory <= 0.25x)" %
                  (name, "orvel/tiled", ot / tt, oc / tc, om / tm))
            sys.stdout.flush()
            for suffix in (".orvel.png", ".tiled.png"):
                os.remove(base + suffix)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

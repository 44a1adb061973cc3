"""orvel --convert MAP.tmx OUT.tmx against tiled --export-map MAP.tmx OUT.tmx
on the 256 x 256 x 16 map of three external tilesets (make_bench_map.py),
whole processes, alternating in one run.

Usage: convert_bench.py ORVEL_BIN [--runs N]

The map on its own tilesets is converted when orvel takes it; while orvel
refuses such a map (it says so on stderr), the same cells on the tiles
folder's sheets (`-tiles`, as our export writes them) are measured instead and
the output says which. The peer runs with QT_QPA_PLATFORM=offscreen. Prints
for each program the median, minimum and maximum of wall time and processor
time (user + system) and the largest peak resident memory, and the ratios of
the medians. It measures; it never passes or fails.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from export_bench import measure  # noqa: E402


def spread(values):
    return "%7.3f %7.3f %7.3f" % (statistics.median(values), min(values), max(values))


def main():
    orvel = os.path.abspath(sys.argv[1])
    runs = 15
    if "--runs" in sys.argv:
        runs = int(sys.argv[sys.argv.index("--runs") + 1])
    tiled = shutil.which("tiled")
    if not tiled:
        sys.exit("tiled (Debian package tiled) is needed")
    work = tempfile.mkdtemp(prefix="orvel-convert-bench-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=work,
               XDG_RUNTIME_DIR=work)
    env.pop("DISPLAY", None)
    try:
        here = os.path.dirname(os.path.abspath(__file__))
        subprocess.run([sys.executable, os.path.join(here, "make_bench_map.py"), work], check=True)
        own = os.path.join(work, "own", "map.tmx")
        folder = os.path.join(work, "folder", "map.tmx")
        # The outputs go beside their map, where the tilesets it names are
        # found (orvel writes a map back only there).
        probe = subprocess.run([orvel, "--convert", own, os.path.join(work, "own", "probe.tmx")],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if probe.returncode == 0:
            case = "own tilesets"
            ours = [orvel, "--convert", own, os.path.join(work, "own", "orvel.tmx")]
        else:
            case = "tiles folder (orvel refuses the map on its own tilesets: %s)" % (
                probe.stderr.decode(errors="replace").strip().splitlines()[-1])
            ours = [orvel, "--convert", "-tiles", os.path.join(work, "folder", "tiles"), folder,
                    os.path.join(work, "folder", "orvel.tmx")]
        source = own if probe.returncode == 0 else folder
        peer = [tiled, "--export-map", source,
                os.path.join(os.path.dirname(source), "tiled.tmx")]
        print("map: 256 x 256 x 16, three external tilesets; orvel on its %s" % case)
        commands = {"orvel --convert": ours, "tiled --export-map": peer}
        for cmd in commands.values():  # one unmeasured run each warms the file cache
            measure(cmd, env)
        results = {label: ([], [], []) for label in commands}
        for _ in range(runs):
            for label, cmd in commands.items():  # alternating
                t, cpu, mem = measure(cmd, env)
                for values, v in zip(results[label], (t, cpu, mem)):
                    values.append(v)
        print("%-20s %23s %23s %9s" % ("%d runs each" % runs, "wall s: median min max",
                                       "cpu s: median min max", "peak MiB"))
        for label, (t, cpu, mem) in results.items():
            print("%-20s %23s %23s %9.1f" % (label, spread(t), spread(cpu), max(mem)))
        (ot, oc, om), (tt, tc, tm) = results.values()
        print("orvel / tiled: wall %.2fx, cpu %.2fx, peak memory %.2fx (target: at most 0.5x "
              "time and memory)" % (statistics.median(ot) / statistics.median(tt),
                                    statistics.median(oc) / statistics.median(tc),
                                    max(om) / max(tm)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

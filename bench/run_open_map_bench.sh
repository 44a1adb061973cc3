#!/usr/bin/env bash
# Opening the 256 x 256 x 16 TMX map of three external tilesets
# (bench/make_bench_map.py) to its first frame: the editor against the peer's
# editor (package tiled), alternating, in a private Xvfb with openbox. Build in
# Release first.
# Usage: bench/run_open_map_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-9}
tmp=$(mktemp -d)
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
python3 bench/make_bench_map.py "$tmp/maps"
source bench/private_display.sh
start_private_display "$tmp" openbox
"$build/bench/bench_open_map" "$build/orvel" assets/demo "$(command -v tiled)" "$tmp/maps/own/map.tmx" "$runs"

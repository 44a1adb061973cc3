#!/usr/bin/env bash
# Runs the start-up benchmark in a private Xvfb with openbox.
# Usage: bench/run_startup_bench.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-15}
tmp=$(mktemp -d)
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config
Xvfb :77 -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb $wm 2>/dev/null; rm -rf "$tmp"' EXIT
export DISPLAY=:77
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
"$build/bench/bench_startup" "$build/orvel" "$build/bench/startup_reference" assets/demo "$runs"

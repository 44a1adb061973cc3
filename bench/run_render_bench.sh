#!/usr/bin/env bash
# Runs the map view drawing benchmark in a private Xvfb (software OpenGL).
# Usage: bench/run_render_bench.sh BUILD_DIR [benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT
for _ in $(seq 1 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$tmp/display")"
"$build/bench/bench_render" --benchmark_enable_random_interleaving=true "$@"

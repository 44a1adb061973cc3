#!/usr/bin/env bash
# Runs the map view drawing benchmark in a private Xvfb (software OpenGL).
# Usage: bench/run_render_bench.sh BUILD_DIR [benchmark options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
tmp=$(mktemp -d)
source bench/private_display.sh
start_private_display "$tmp"
"$build/bench/bench_render" --benchmark_enable_random_interleaving=true "$@"

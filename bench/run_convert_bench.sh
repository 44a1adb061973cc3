#!/usr/bin/env bash
# orvel --convert against tiled --export-map (package tiled) on the 256 x 256 x
# 16 TMX map of three external tilesets, whole processes, alternating. Build in
# Release first.
# Usage: bench/run_convert_bench.sh BUILD_DIR [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
python3 bench/convert_bench.py "$build/orvel" "$@"

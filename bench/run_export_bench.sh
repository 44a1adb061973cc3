#!/usr/bin/env bash
# orvel --render against tmxrasterizer (package tiled) on a 4096 x 4096 and a
# 16384 x 16384 picture of the same maps. Build in Release first.
# Usage: bench/run_export_bench.sh BUILD_DIR [--runs N] [--small-only]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
python3 bench/export_bench.py "$build/orvel" "$@"

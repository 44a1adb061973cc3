#!/usr/bin/env bash
# Installs what is missing, builds Orvel in Release and starts it on the
# bundled demo tile sheets. Extra arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF -DORVEL_BENCH=OFF >/dev/null
# Only real work is shown: a build that has nothing to do prints nothing.
cmake --build build-release --target orvel -j"$(nproc)" 2>&1 | sed -e '/Built target/d' -e '/^-- /d'
exec ./build-release/orvel -tiles assets/demo "$@"

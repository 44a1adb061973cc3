#!/usr/bin/env bash
# Installs what is missing, builds Orvel in Release and starts it on the
# bundled demo tile sheets. Extra arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF -DORVEL_BENCH=OFF >/dev/null
cmake --build build-release --target orvel -j"$(nproc)"
exec ./build-release/orvel -tiles assets/demo "$@"

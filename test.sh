#!/usr/bin/env bash
# Installs what is missing, checks that the sources are formatted, builds
# Orvel with its tests and runs them all:
# end-to-end tests in real windows under Xvfb (several at once, each on its
# own display), then the unit and render tests and the fuzz corpus replays
# without a display, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, with one run of that build's program in a real
# window that must end without a leak report. The benchmarks are not built here (see the
# README's Benchmarks section).
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(nproc)
# Seconds each step took, printed at the end.
timings=()
last=$SECONDS
took() {
  timings+=("$1 $((SECONDS - last)) s")
  last=$SECONDS
}
took packages
# The end-to-end tests spend much of their time waiting for a window to
# redraw, so more of them than cores run at once.
e2e_jobs=$((jobs > 3 ? jobs : 3))
tools/check_format.sh
took format

# Line tables (-g1) are all the debug information a test failure or a
# sanitizer report needs, and they take less time to make than full -g.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DORVEL_WERROR=ON -DORVEL_BENCH=OFF >/dev/null
# The optimised tree builds the program the end-to-end tests drive. The unit
# and render tests and the fuzz replays run once, in the sanitizer tree below,
# where assertions are on and AddressSanitizer, UndefinedBehaviorSanitizer and
# leak detection watch them; building them a second time against the
# optimised code cost a minute and a half on two cores.
cmake --build build --target orvel -j"$jobs"
took build
(cd build && ctest --output-on-failure -j"$e2e_jobs" -L e2e)
took e2e

# The sanitizer tree builds what runs there: orvel_unit_tests (the unit and
# render tests and the fuzz replays) and the program, for the one real-window
# test that ends it normally and expects no leak report. The program adds
# only its main() and a link to the libraries the tests build anyway.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DORVEL_SANITIZE=ON \
  -DORVEL_WERROR=ON -DORVEL_BENCH=OFF >/dev/null
cmake --build build-asan --target orvel_unit_tests orvel -j"$jobs"
took "sanitizer build"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../tools/lsan.supp" \
  ctest --output-on-failure -j"$jobs" -LE e2e)
took "sanitizer run"
printf 'test.sh: all passed in %d s (' "$SECONDS"
printf '%s, ' "${timings[@]:0:${#timings[@]}-1}"
printf '%s)\n' "${timings[-1]}"

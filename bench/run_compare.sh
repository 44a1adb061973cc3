#!/usr/bin/env bash
# Runs every benchmark of two builds in one run, alternating between them, so
# that figures of a change are compared on the same machine under the same
# load: each program runs old, new, old, new and prints its output labelled.
# Both builds need -DORVEL_BENCH=ON (Release). The programs that draw run in a
# private Xvfb.
# Usage: bench/run_compare.sh OLD_BUILD NEW_BUILD [ROUNDS [PROGRAM...]]
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1
new=$2
rounds=${3:-2}
shift $(($# < 3 ? $# : 3))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(bench_undo bench_selection bench_structure bench_map_files
  bench_status_line bench_screenshot bench_render bench_startup)
tmp=$(mktemp -d)
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config
source bench/private_display.sh
start_private_display "$tmp" openbox

run() {  # run BUILD PROGRAM ARGS...
  local build=$1 program=$2
  shift 2
  case $program in
  bench_startup) "$build/bench/bench_startup" "$build/orvel" "$build/bench/startup_reference" \
    assets/demo 9 ;;
  bench_render | bench_map_files | bench_status_line)
    "$build/bench/$program" --benchmark_min_time=0.2 ;;
  *) "$build/bench/$program" ;;
  esac
}

for program in "${programs[@]}"; do
  for round in $(seq 1 "$rounds"); do
    for side in old new; do
      build=$old
      [ $side = new ] && build=$new
      echo "==== $program ($side: $build, round $round)"
      run "$build" "$program" 2>&1 | grep -v '^\*\*\*WARNING' || echo "($program failed)"
    done
  done
done

#!/usr/bin/env bash
# The map view's frames on a map's own tilesets, flipped, with oversized tiles
# (ORVEL_BENCH_TILESETS=oversized ORVEL_BENCH_FLIPS=1) against today's frames
# of the same map on the tiles folder's sheets, unflipped, cell-sized tiles:
# bench_render alternately in each form, ROUNDS times, in one private Xvfb;
# then each frame's median over the rounds of its per-run medians, and the
# ratio to the plain map. Build in Release first.
# Usage: bench/run_tilesets_bench.sh BUILD_DIR [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for _ in $(seq 1 "$rounds"); do
  for form in plain own flipped-oversized; do
    case $form in
    plain) env=() ;;
    own) env=(ORVEL_BENCH_TILESETS=own) ;;
    flipped-oversized) env=(ORVEL_BENCH_TILESETS=oversized ORVEL_BENCH_FLIPS=1) ;;
    esac
    env "${env[@]}" bench/run_render_bench.sh "$build" --benchmark_filter='^[A-Z][a-zA-Z]*/256/(1|3)/' \
      --benchmark_min_time=0.1 2>/dev/null | grep -E '^  [A-Za-z]+/256/[0-9]+ +/ Reference' |
      awk -v form="$form" '{print form, $1, $4}' >>"$out"
  done
done
# Lines: FORM FRAME MEDIAN_MS (one per run).
echo "median over $rounds alternating runs of each run's median frame time, ms (range over the runs)"
printf "%-18s %21s %21s %21s %8s %8s\n" frame plain own flipped-oversized own/pl fo/pl
awk '
function median(list,   n, a, i, j, t) {
  n = split(list, a, " ")
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function spread(list,   n, a, i, lo, hi) {
  n = split(list, a, " "); lo = hi = a[1]
  for (i = 2; i <= n; i++) { if (a[i] < lo) lo = a[i]; if (a[i] > hi) hi = a[i] }
  return sprintf("%.2f-%.2f", lo, hi)
}
{ runs[$1 " " $2] = runs[$1 " " $2] " " $3; frames[$2] = 1 }
END {
  for (f in frames) {
    p = median(runs["plain " f]); o = median(runs["own " f]); x = median(runs["flipped-oversized " f])
    printf "%-18s %7.2f (%11s) %7.2f (%11s) %7.2f (%11s) %8.3f %8.3f\n", f, p, spread(runs["plain " f]), o,
      spread(runs["own " f]), x, spread(runs["flipped-oversized " f]), o / p, x / p
  }
}' "$out" | sort

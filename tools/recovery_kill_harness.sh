#!/usr/bin/env bash
# Kills the editor at random moments of steady editing and counts what each
# kill lost. Not part of the test suite: run it by hand, for instance
#   ORVEL_BIN=build/orvel tools/recovery_kill_harness.sh [KILLS [SEGVS]]
# (50 kill -9 and 10 SIGSEGV by default, in a random order). Needs Xvfb,
# openbox and xdotool, like the end-to-end tests, whose helpers it uses.
#
# Each round edits the map in a real window as a person might (a pencil
# click every 0.1 to 0.3 s, now and then a fill, an undo, a redo, an
# inserted row or a block copied and pasted) until the signal comes at a
# random moment 1 to 5 s in. The editor runs with ORVEL_RECOVERY_TRACE, so
# it logs the revision of every state it applied and when; after the kill
# the recovery file's last frame names the revision it holds. Every applied
# revision above that one is lost; the harness logs how many, and how long
# before the kill the oldest of them was applied (it must be under 0.25 s).
# Then the editor starts again, Yes recovers the map, and the next round
# edits the recovered map.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export ORVEL_SOURCE_DIR=${ORVEL_SOURCE_DIR:-$(dirname "$here")}
source "$ORVEL_SOURCE_DIR/tests/e2e/lib.sh"
set +e
ulimit -c 0
kills=${1:-50}
segvs=${2:-10}
E2E_DEADLINE=${E2E_DEADLINE:-30}
rec=$XDG_STATE_HOME/Quillmoor/Orvel/recovery
tiles=$ORVEL_SOURCE_DIR/assets/demo
log=${HARNESS_LOG:-$PWD/recovery_kill_harness.log}
: >"$log"

signals=$(python3 -c "
import random
s = ['KILL'] * $kills + ['SEGV'] * $segvs
random.shuffle(s)
print(' '.join(s))")

now_s() { python3 -c 'import time; print("%.6f" % time.monotonic())'; }
rnd() { echo $((RANDOM % ($2 - $1 + 1) + $1)); }
pause() { sleep "0.$(rnd 10 30)"; }

# One edit of the kind a person makes most: a pencil click with a palette
# tile; now and then something larger.
edit_once() {
  local roll=$((RANDOM % 100))
  if [ $roll -lt 80 ]; then
    e2e_move $(at_palette $(rnd 0 3) 0) click 1
    e2e_move $(at_map $(rnd 0 9) $(rnd 0 7)) click 1
  elif [ $roll -lt 85 ]; then
    xdotool key f
    e2e_move $(at_palette $(rnd 0 3) 1) click 1
    e2e_move $(at_map $(rnd 0 9) $(rnd 0 7)) click 1
    xdotool key p
  elif [ $roll -lt 90 ]; then
    xdotool key ctrl+z
  elif [ $roll -lt 94 ]; then
    xdotool key ctrl+y
  elif [ $roll -lt 97 ]; then
    e2e_move $(at_map $(rnd 0 9) $(rnd 0 7)) key ctrl+Up
  else
    xdotool key q
    e2e_move $(at_map $(rnd 0 4) $(rnd 0 3)) mousedown 1
    e2e_move $(at_map $(rnd 5 6) $(rnd 4 5)) mouseup 1
    xdotool key ctrl+c
    e2e_move $(at_map $(rnd 6 8) $(rnd 0 4)) mousedown 1
    e2e_move $(at_map 9 $(rnd 5 7)) mouseup 1
    xdotool key ctrl+v p
  fi
}

# Starts an editor with the trace of round $1; with $2 = recover, answers
# Yes to the question about the last round's map.
start_round() {
  ORVEL_RECOVERY_TRACE=$E2E_TMP/trace.$1 e2e_start_orvel -tiles "$tiles"
  if [ "${2:-}" = recover ]; then
    local box
    box=$(e2e_wait_window Recover)
    e2e_activate "$box" key Tab Return
    e2e_wait_window_gone Recover
    e2e_wait "the recovered map" title_recovered
  fi
  e2e_activate "$ORVEL_WID"
}
title_recovered() { xdotool getwindowname "$ORVEL_WID" 2>/dev/null | grep -q "recovered, not saved"; }

e2e_start_x
start_round 0
e2e_shot first
e2e_map_layout "$E2E_SHOTS/first.png"

round=0
for sig in $signals; do
  after=$(python3 -c "import random; print('%.3f' % random.uniform(1, 5))")
  killfile=$E2E_TMP/killed.$round
  python3 - "$ORVEL_PID" "$sig" "$after" "$killfile" <<'PY' &
import os, signal, sys, time
pid, sig, after, out = int(sys.argv[1]), getattr(signal, "SIG" + sys.argv[2]), float(sys.argv[3]), sys.argv[4]
time.sleep(after)
t = time.monotonic()
os.kill(pid, sig)
open(out, "w").write("%.6f\n" % t)
PY
  killer=$!
  while kill -0 "$ORVEL_PID" 2>/dev/null; do
    edit_once >/dev/null 2>&1
    pause
  done
  wait "$killer"
  wait "$ORVEL_PID" 2>/dev/null
  file=$(find "$rec" -maxdepth 1 -name '*.orvrec' | head -n 1)
  held=$(python3 "$E2E_LIB_DIR/recovery_file.py" revision "$file" 2>&1)
  python3 - "$E2E_TMP/trace.$round" "$(cat "$killfile")" "$held" "$round" "$sig" >>"$log" <<'PY'
import sys
trace, killed, held, round_, sig = sys.argv[1], float(sys.argv[2]), sys.argv[3].split(), sys.argv[4], sys.argv[5]
revision, dropped = int(held[0]), int(held[1])
applied = {}
for line in open(trace):
    kind, posted, rev, at = line.split()
    if kind == "applied":
        applied.setdefault(int(rev), float(at))
lost = sorted(at for rev, at in applied.items() if rev > revision)
oldest = killed - lost[0] if lost else 0.0
print("round %s %s: %d edits applied, %d lost, the oldest lost applied %.3f s before the kill, "
      "%d bytes of a torn frame dropped%s" % (round_, sig, len(applied), len(lost), oldest, dropped,
                                              "" if oldest <= 0.25 else "  <-- TOO OLD"))
PY
  tail -n 1 "$log"
  round=$((round + 1))
  start_round "$round" recover
done
e2e_activate "$ORVEL_WID" key alt+F4
python3 - "$log" <<'PY'
import re, sys
lines = [l for l in open(sys.argv[1]) if l.startswith("round")]
lost = [int(re.search(r"(\d+) lost", l).group(1)) for l in lines]
ages = [float(re.search(r"applied ([\d.]+) s before", l).group(1)) for l in lines]
edits = [int(re.search(r"(\d+) edits applied", l).group(1)) for l in lines]
kills = sum("KILL" in l for l in lines)
print("%d rounds (%d kill -9, %d SIGSEGV), %d edits applied, %d lost in all, at most %d in a round;"
      " the oldest edit lost was applied %.3f s before its kill; %d rounds lost an edit older than 0.25 s"
      % (len(lines), kills, len(lines) - kills, sum(edits), sum(lost), max(lost), max(ages),
         sum(a > 0.25 for a in ages)))
PY

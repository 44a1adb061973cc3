#!/usr/bin/env bash
# Real TMX and TMJ maps written by other people (tests/data/realmaps; their
# sources and licences in SOURCES.md there), each drawn by `orvel --render`
# as its owner has it and compared with tmxrasterizer's picture, pixel for
# pixel; expected.txt says which maps must open with the same picture and
# which must be refused with which message. No window is involved.
#
# First the check itself is checked, with stand-ins for the editor on one
# map that opens today: one that crashes, one that hangs, one that finishes
# after the time limit, one that takes too much memory and one that draws
# one pixel wrong must each fail the run, with the right verdict; and the
# same map with layers at offsets still agrees with the reference.
source "$(dirname "$0")/lib.sh"
unset DISPLAY
command -v tmxrasterizer >/dev/null || e2e_fail "tmxrasterizer (package tiled) is missing"
check="python3 $ORVEL_SOURCE_DIR/tools/realmaps_check.py"
data=$ORVEL_SOURCE_DIR/tests/data/realmaps
work=$E2E_TMP/realmaps
mkdir -p "$work"

# One map of the set that opens with the peer's picture today.
printf 'rs-tiled/tiled_group_layers.tmx same\n' >"$work/expect_one.txt"
mkdir -p "$work/rs-tiled"
cp "$data"/rs-tiled/{tiled_group_layers.tmx,tilesheet.tsx,tilesheet.png} "$work/rs-tiled/"
for behaviour in crash hang slow memory pixel; do
  # What the stand-in does, the time limit it is held to and its verdict.
  limit=5
  case $behaviour in
    crash) body='kill -SEGV $$' verdict=crashed ;;
    hang) body='exec sleep 60' limit=0.5 verdict=hung ;;
    # Past the limit, well before the 2 s (four limits) that make a hang.
    slow) body='sleep 0.8; echo "orvel: refused late" >&2; exit 1' limit=0.5 verdict="too slow" ;;
    # 300 MB written (so resident), then the real picture.
    memory) body="python3 -c 'b = b\"x\" * (300 << 20)' && exec \"$ORVEL_BIN\" \"\$@\"" verdict="too big" ;;
    # The real picture with its first pixel painted red.
    pixel)
      body="\"$ORVEL_BIN\" \"\$@\" && convert \"\$3\" -fill red -draw 'point 0,0' \"\$3\""
      verdict=differs
      ;;
  esac
  stand_in=$work/orvel_$behaviour
  printf '#!/usr/bin/env bash\n%s\n' "$body" >"$stand_in"
  chmod +x "$stand_in"
  status=0
  $check --orvel "$stand_in" --time $limit --expect "$work/expect_one.txt" >"$work/$behaviour.log" 2>&1 ||
    status=$?
  [ "$status" = 1 ] && grep -q "tiled_group_layers.tmx  $verdict .*FAIL" "$work/$behaviour.log" || {
    cat "$work/$behaviour.log" >&2
    e2e_fail "a stand-in that does '$behaviour' gave status $status, not 1 with '$verdict'"
  }
done
grep -q "1 pixels differ, first (0, 0)" "$work/pixel.log" || e2e_fail "the wrong pixel was not named"
# The reference widens its picture for layers' offsets, hidden layers'
# included; with an image and an object layer at offsets added (both hidden
# in the reference) the map still agrees.
offset_layers='<imagelayer id="98" name="im" offsetx="-20" offsety="7.5"><image source="tilesheet.png"/>'
offset_layers+='</imagelayer><objectgroup id="99" name="obj" offsetx="33"/>'
sed -i "s|</map>|$offset_layers</map>|" "$work/rs-tiled/tiled_group_layers.tmx"
$check --orvel "$ORVEL_BIN" --expect "$work/expect_one.txt" >"$work/offsets.log" 2>&1 ||
  { cat "$work/offsets.log" >&2; e2e_fail "layers at offsets made the pictures differ"; }
grep -q "margins for layer offsets cut off: 20, 0, 33, 8" "$work/offsets.log" ||
  { cat "$work/offsets.log" >&2; e2e_fail "the reference's margins were not those of the offsets"; }

$check --orvel "$ORVEL_BIN" --keep "$E2E_SHOTS" --expect "$data/expected.txt" ||
  e2e_fail "real maps did not meet their expectations (see above)"

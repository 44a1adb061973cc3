#!/usr/bin/env bash
# Installing like a desktop application: `cmake --install` into a staging
# folder puts exactly the expected files there; the desktop entry, the
# metainfo, the file types, the manual page and the icons pass their
# validators; `--help` and the manual page name the same options; and the
# staged program, started with an empty HOME from a folder without sheets,
# shows the installed demo sheets in its palette.
source "$(dirname "$0")/lib.sh"
here=$(dirname "$0")
check() { python3 "$here/install_check.py" "$@"; }
build=${ORVEL_BUILD_DIR:?ORVEL_BUILD_DIR must name the build tree}
id=com.quillmoor.Orvel
stage=$E2E_TMP/stage
usr=$stage/usr

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$E2E_TMP/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"

# Every file, and nothing else.
expected="bin/orvel
share/applications/$id.desktop
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/16x16/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/doc/orvel/changelog.gz
share/doc/orvel/copyright
share/man/man1/orvel.1.gz
share/metainfo/$id.metainfo.xml
share/mime/packages/$id.xml
share/orvel/tiles/tiles0.png
share/orvel/tiles/tiles1.png"
installed=$(cd "$usr" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
  e2e_fail "the installed files differ from the expected ones:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed"))"
[ -x "$usr/bin/orvel" ] || e2e_fail "bin/orvel is not executable"
[ -z "$(cd "$stage" && find . -mindepth 1 -maxdepth 1 ! -name usr)" ] ||
  e2e_fail "files outside the prefix: $(cd "$stage" && ls)"

# The validators. desktop-file-validate may give hints (two main categories
# were asked for), but no warning or error.
out=$(desktop-file-validate "$usr/share/applications/$id.desktop" 2>&1) ||
  e2e_fail "desktop-file-validate: $out"
! grep -E 'error|warning' <<<"$out" || e2e_fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
  e2e_fail "appstreamcli validate: $out"
xmllint --noout "$usr/share/mime/packages/$id.xml" "$usr/share/icons/hicolor/scalable/apps/$id.svg" ||
  e2e_fail "xmllint refused the MIME XML or the SVG icon"
# The MIME database takes the file types: the globs and the wm2 signature.
mkdir -p "$E2E_TMP/mime/packages"
cp "$usr/share/mime/packages/$id.xml" "$E2E_TMP/mime/packages/"
out=$(XDG_DATA_DIRS=$E2E_TMP update-mime-database "$E2E_TMP/mime" 2>&1) && [ -z "$out" ] ||
  e2e_fail "update-mime-database: $out"
for glob in 'application/x-orvel-wm2:\*.wm2' 'application/x-orvel-rook:\*.area:cs' \
  'application/x-orvel-dune:area:cs' 'application/x-tiled-tmx:\*.tmx' 'application/x-tiled-tmj:\*.tmj'; do
  grep -q "^[0-9]*:$glob\$" "$E2E_TMP/mime/globs2" || e2e_fail "no glob $glob in: $(cat "$E2E_TMP/mime/globs2")"
done
! grep -q '\.map' "$E2E_TMP/mime/globs2" || e2e_fail ".map is claimed by name"
grep -aq 'WM3!' "$E2E_TMP/mime/magic" && grep -aq 'WM2!' "$E2E_TMP/mime/magic" ||
  e2e_fail "the wm2 signature is not in the MIME magic"
out=$(zcat "$usr/share/man/man1/orvel.1.gz" | groff -man -ww -z 2>&1) && [ -z "$out" ] ||
  e2e_fail "groff warns about the manual page: $out"
for size in 16 32 48 64 128 256; do
  got=$(check png-size "$usr/share/icons/hicolor/${size}x$size/apps/$id.png")
  [ "$got" = "$size $size" ] || e2e_fail "the ${size}x$size icon is $got"
done

# --help and the manual page name the same options.
"$usr/bin/orvel" --help >"$E2E_TMP/help.txt" || e2e_fail "orvel --help failed"
check options "$E2E_TMP/help.txt" "$usr/share/man/man1/orvel.1.gz" || e2e_fail "--help and the manual page differ"

# The staged program, with an empty HOME, in a folder without sheets, opens
# a dune map (a file named "area") the way a desktop does, with the entry's
# Exec line: the map comes up in the window, and the palette shows the demo
# sheets installed beside the program.
ORVEL_BIN=$usr/bin/orvel
mkdir -p "$E2E_TMP/elsewhere" "$E2E_TMP/maps"
cd "$E2E_TMP/elsewhere"
python3 "$here/wm2.py" empty "$E2E_TMP/maps/small.wm2" 6 4 2
"$ORVEL_BIN" --convert -tiles "$usr/share/orvel/tiles" "$E2E_TMP/maps/small.wm2" "$E2E_TMP/maps/area" ||
  e2e_fail "the staged program could not convert a map"
[ -z "$(ls -A "$HOME")" ] || e2e_fail "HOME is not empty"
exec_line=$(sed -n 's/^Exec=//p' "$usr/share/applications/$id.desktop")
read -r -a args <<<"${exec_line//%f/$E2E_TMP/maps/area}"
[ "${args[0]}" = orvel ] || e2e_fail "the Exec line does not start orvel: $exec_line"
e2e_start_x
e2e_start_orvel "${args[@]:1}"
[ -z "$(e2e_find_window "Load Error")" ] || e2e_fail "the map opened from the desktop entry gave a Load Error"
e2e_wait_title "Orvel - area"
e2e_layout "$DRAW_X" "$DRAW_Y" "$DRAW_W" "$E2E_MARGIN"
e2e_until 5 installed_palette check palette {} "$usr/share/orvel/tiles/tiles0.png" "$palette_x" "$view_y" 3 ||
  e2e_fail "the palette does not show the installed demo sheets"
# Closing stores "." (no folder chosen), so the next start finds the sheets again.
e2e_activate "$ORVEL_WID" key --clearmodifiers alt+F4
e2e_wait_exit 5
[ "$E2E_STATUS" = 0 ] || e2e_fail "orvel ended with $E2E_STATUS"
config=$XDG_CONFIG_HOME/Quillmoor/Orvel/config.txt
[ -s "$config" ] || e2e_fail "no settings were written"
grep -qx 'tile_path=\.' "$config" || e2e_fail "a tile folder was stored: $(cat "$config")"
echo "install: ok"

#!/usr/bin/env bash
# The Debian package: `cpack -G DEB` builds orvel_*.deb from the build tree
# with its dependencies worked out by dpkg-shlibdeps, holding the installed
# files under /usr, with the copyright (in Debian's machine-readable format)
# and the changelog of the package's version that Debian's policy asks for;
# lintian finds no error and no warning in it.
#
# With ORVEL_TEST_APT=1, as root, and only while no orvel package is
# installed, the package is also installed with apt-get, run, and purged,
# leaving none of its files behind. That part changes the machine and takes
# about 40 s (mostly the triggers of man-db and the desktop caches), so a
# plain test run skips it.
source "$(dirname "$0")/lib.sh"
build=${ORVEL_BUILD_DIR:?ORVEL_BUILD_DIR must name the build tree}
id=com.quillmoor.Orvel
out=$E2E_TMP/package

(cd "$build" && cpack -G DEB -B "$out") >"$E2E_TMP/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(tail -n 30 "$E2E_TMP/cpack.log")"
debs=("$out"/orvel_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || e2e_fail "no single orvel_*.deb in $out: $(ls "$out")"
deb=${debs[0]}

# Its files: the installation under /usr.
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort)
for f in usr/bin/orvel usr/share/orvel/tiles/tiles0.png usr/share/orvel/tiles/tiles1.png \
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
  "usr/share/mime/packages/$id.xml" usr/share/man/man1/orvel.1.gz \
  usr/share/doc/orvel/copyright usr/share/doc/orvel/changelog.gz \
  "usr/share/icons/hicolor/48x48/apps/$id.png" "usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  grep -qx "\./$f" <<<"$contents" || e2e_fail "the package lacks /$f: $contents"
done
[ "$(wc -l <<<"$contents")" = 16 ] || e2e_fail "the package holds other files than the 16 installed: $contents"

# Debian's policy: lintian (which also checks that the program is stripped
# and the manual page compressed) has nothing worse than notes to say; the
# copyright file is machine-readable and the changelog's newest entry is the
# package's version. lintian warns on stderr when run as root.
lintian --fail-on error,warning "$deb" >"$E2E_TMP/lintian.log" 2>&1 ||
  e2e_fail "lintian: $(grep -v 'root privileges' "$E2E_TMP/lintian.log")"
docs=$E2E_TMP/docs
dpkg-deb -x "$deb" "$docs"
python3 "$(dirname "$0")/install_check.py" copyright "$docs/usr/share/doc/orvel/copyright" ||
  e2e_fail "the copyright file is not in Debian's machine-readable format"
zcat "$docs/usr/share/doc/orvel/changelog.gz" >"$E2E_TMP/changelog"
logged=$(dpkg-parsechangelog -l "$E2E_TMP/changelog" -S Version) ||
  e2e_fail "dpkg-parsechangelog cannot read the changelog"
[ "$logged" = "$(dpkg-deb -f "$deb" Version)" ] ||
  e2e_fail "the changelog's newest entry is $logged, the package $(dpkg-deb -f "$deb" Version)"

# Dependencies from dpkg-shlibdeps: the libraries the program links (Allegro
# and its addons, libpng, fontconfig, X11, the C++ and C libraries), with the
# lowest versions their symbols need.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 liballegro5.2 liballegro-image5.2 liballegro-ttf5.2 \
  liballegro-dialog5.2 libpng16-16 libfontconfig1 libx11-6; do
  grep -Fq ", $lib" <<<", $depends" || e2e_fail "Depends lacks $lib: $depends"
done
grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' <<<"$depends" || e2e_fail "Depends has no version of libc6: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = orvel ] || e2e_fail "the package is not named orvel"

# Installed for real and purged, on request and as root only.
if [ "${ORVEL_TEST_APT:-0}" != 1 ]; then
  echo "skipped installing the package: set ORVEL_TEST_APT=1 to install and purge it"
elif [ "$(id -u)" != 0 ]; then
  echo "skipped installing the package: not root"
elif dpkg-query -W -f='${Status}' orvel 2>/dev/null | grep -q installed; then
  echo "skipped installing the package: an orvel package is installed already"
else
  apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -qq \
      --no-install-recommends "$@" >>"$E2E_TMP/apt.log" 2>&1
  }
  # A failure below still removes the package.
  purge() { dpkg-query -W orvel >/dev/null 2>&1 && apt_get purge orvel || true; }
  trap 'purge; e2e_cleanup' EXIT
  apt_get install "$deb" || e2e_fail "apt-get install failed: $(tail -n 20 "$E2E_TMP/apt.log")"
  files=$(dpkg -L orvel | while read -r f; do [ -d "$f" ] || echo "$f"; done)
  [ "$(wc -l <<<"$files")" = 16 ] || e2e_fail "dpkg -L lists other files than the 16 installed: $files"
  /usr/bin/orvel --help | grep -q -- '--convert' || e2e_fail "the installed orvel --help does not work"
  apt_get purge orvel || e2e_fail "apt-get purge failed: $(tail -n 20 "$E2E_TMP/apt.log")"
  left=$(while read -r f; do [ ! -e "$f" ] || echo "$f"; done <<<"$files")
  [ -z "$left" ] || e2e_fail "left after the purge: $left"
  [ ! -e /usr/share/orvel ] || e2e_fail "/usr/share/orvel is left after the purge"
  ! dpkg-query -W orvel >/dev/null 2>&1 || e2e_fail "dpkg still knows orvel after the purge"
  echo "installed with apt-get and purged without leftovers"
fi
echo "install package: ok"

# Shared by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: ensure_packages pkg...   (apt-get as root; otherwise prints the line)

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing; install them and run this again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building and running the editor needs (run.sh installs only these).
BUILD_PACKAGES=(g++ cmake make pkg-config liballegro5-dev liballegro-image5-dev
  liballegro-ttf5-dev liballegro-dialog5-dev libx11-dev libfontconfig-dev
  fonts-liberation2 libpng-dev
  libexpat1-dev zlib1g-dev libzstd-dev nlohmann-json3-dev)

# What the tests and benchmarks need on top: the test and benchmark
# libraries, a virtual X server, input, screenshots, window queries
# (xwininfo), a small window manager,
# and a reference tile-map renderer (tmxrasterizer of the tiled package) that
# the export tests compare against, GNU time for the peak memory of the
# editor on real maps, and the pinned clang-format that checks the sources
# are formatted.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri xdotool imagemagick
  x11-utils openbox tiled clang-format-14 python3 zstd time)
# The installation tests: the validators of the desktop entry, the AppStream
# metainfo, the MIME XML and the manual page, the MIME database, what cpack
# needs for a Debian package with dpkg-shlibdeps (dpkg-dev, file), and the
# checker of Debian's policy for the package (lintian).
TEST_PACKAGES+=(desktop-file-utils appstream libxml2-utils groff-base shared-mime-info dpkg-dev file
  lintian)

# Sourced by the benchmark scripts that draw: start_private_display DIR
# [openbox] starts a private Xvfb (no reset when its last client leaves),
# waits for it and exports DISPLAY, and with "openbox" a window manager too;
# both go, and DIR is removed, when the script exits.
start_private_display() {
  private_dir=$1
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$private_dir/display" \
    >/dev/null 2>&1 &
  private_xvfb=$!
  private_wm=
  trap 'kill $private_xvfb $private_wm 2>/dev/null; rm -rf "$private_dir"' EXIT
  for _ in $(seq 1 100); do
    [ -s "$private_dir/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$private_dir/display")"
  if [ "${2:-}" = openbox ]; then
    openbox >/dev/null 2>&1 &
    private_wm=$!
  fi
}

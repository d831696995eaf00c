# Shared by the tests that start the real program on an X server of their own:
# a temporary folder `work`, removed at exit with the X server and the program
# (their pids in `xvfb` and `app`), and `fail`, which prints the program's
# output before it ends the test.
work=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/orbilo.log" ] && sed 's/^/orbilo: /' "$work/orbilo.log" >&2
  exit 1
}

# Starts Xvfb on a free display (it writes the number to fd 3) and exports
# DISPLAY, with the xcb platform and the C locale for the program. The
# display must take a connection (xdpyinfo) before the test goes on; a server
# that names a display and then takes none is replaced, up to three times.
start_xvfb() {
  local attempt
  for attempt in 1 2 3; do
    : >"$work/display"
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C
    for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    echo "Xvfb on $DISPLAY takes no connection (attempt $attempt): $(cat "$work/xvfb.log")" >&2
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  done
  fail "no Xvfb that takes a connection"
}

# Prints the id of the first visible window whose title matches the pattern
# $1, waiting up to $2 seconds for one. xdotool's own --sync wait gives up
# with an X error when a window it is looking at is destroyed meanwhile, as
# Wine's short-lived windows are while a program starts; this asks again.
wait_for_window() {
  local id deadline=$((SECONDS + $2))
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { printf '%s\n' "$id"; return 0; }
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Succeeds once no visible window's title matches $1, within $2 seconds. A
# search that ended in an X error proves nothing and is asked again.
wait_for_no_window() {
  local found deadline=$((SECONDS + $2))
  while :; do
    found=$(xdotool search --onlyvisible --name "$1" 2>&1) || true
    [ -z "$found" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts the program given, with the arguments that follow, and sets `window`
# to its main window's id.
start_orbilo() {
  "$@" >"$work/orbilo.log" 2>&1 &
  app=$!
  window=$(wait_for_window '^Orbilo vs 2\.0$' 20) || fail "no window titled 'Orbilo vs 2.0'"
}

# Leaves through btExit, at (8, 336) and 24 pixels square in the client area,
# and expects the program to end at once with exit code 0.
exit_through_button() {
  xdotool mousemove --window "$window" 20 348 click 1
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app" 2>/dev/null && fail "still running after the exit button"
  local status=0
  wait "$app" || status=$?
  app=
  [ "$status" -eq 0 ] || fail "exit code $status"
}

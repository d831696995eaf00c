# The common parts of the shell tests: of those that start a display, Wine, a
# browser or a server, and of scripts/windows.sh, and the work folder, `fail`
# and `logged` of the others. Source it at the top of a script (with
# `set -euo pipefail`); it gives:
#
#   isolate "$@"        runs the script again in mount and network namespaces
#                       of its own: an X server it starts is seen by nothing
#                       else, and nothing else's server, socket or port by it
#   work                a temporary folder, removed at the end
#   spawn NAME CMD...   starts CMD in the background in a process group of its
#                       own, its output in $work/NAME.log, its pid in
#                       `spawned`; every process spawned is ended at the end
#                       of the script and waited for, with what it started
#                       in its process group
#   logged NAME CMD...  runs CMD, its output in $work/NAME.log; fails when it does
#   attempted NAME MESSAGE CMD...
#                       the same, but CMD run up to three times while it fails
#   fail MESSAGE        says what failed and shows the output of every process
#                       spawned or logged, then ends the script with exit code 1
#   wait_until WHAT SECONDS CMD...
#                       runs CMD until it succeeds; fails with "waited N s for
#                       WHAT" when the deadline passes (with `seen`, when CMD
#                       sets it to what it saw last); `poll SECONDS CMD...`
#                       only returns 1 then
#   start_xvfb [SCREEN] an X server of its own in DISPLAY (pid in `xvfb`)
#   wait_for_window PATTERN SECONDS, wait_for_no_window PATTERN SECONDS
#   start_orbilo CMD... the program, its pid in `app` and its window in `window`
#   click NAME          a click into the control NAME of `window`, at the middle
#                       of its place in the control table (window.json)
#   exit_through_button the exit button, and the program's end with code 0
#   answer_box          the program's message box answered with Return, and gone
#   new_wine_prefix     a new Wine prefix in WINEPREFIX, made again when Wine's
#                       first start of it fails
#   set_clipboard TEXT  TEXT on the clipboard, once the clipboard gives it
#                       (under Wine from the Windows program `clipboard_program`)
#
# ORBILO_WINDOW_JSON names the exported control table (orbilo_export_window)
# for `click`; the tests' CMake files set it.

work=$(mktemp -d)
# The program keeps its tape in the test's own data folder, not the user's.
mkdir -p "$work/data"
export XDG_DATA_HOME=$work/data
spawned_pids=()
logs=()
cleanups=()

# At the end, whatever the way: the cleanups registered, last first, then
# every process spawned, last first, each asked to end (its whole process
# group) and waited for; one that does not end within 10 seconds is killed.
harness_end() {
  local status=$? i
  trap - EXIT
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
  for ((i = ${#spawned_pids[@]} - 1; i >= 0; i--)); do end_process "${spawned_pids[i]}"; done
  # The first process of a namespace of its own: what else runs there (a bus
  # a service started, a daemon) is asked to end too, and killed when it has
  # not ended within 5 seconds; the work folder, where it may write, goes once
  # it has ended. (The system kills what would still be left when this shell
  # ends, and waits for it.)
  if [ "$$" -eq 1 ]; then
    kill -TERM -1 2>/dev/null || true
    poll 5 no_others_left || { kill -KILL -1 2>/dev/null || true; poll 5 no_others_left || true; }
  fi
  rm -rf "$work"
  exit "$status"
}
trap harness_end EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# No other process than this shell runs in its process namespace.
no_others_left() {
  local entry
  for entry in /proc/[0-9]*; do
    [ "${entry#/proc/}" = 1 ] || [ "${entry#/proc/}" = "$BASHPID" ] || return 1
  done
  return 0
}

# Runs `$1` (a command line) at the end of the script, before the processes
# spawned are ended.
at_end() { cleanups+=("$1"); }

fail() {
  echo "FAIL: $*" >&2
  local name
  for name in "${logs[@]}"; do
    [ -s "$work/$name.log" ] && tail -n 40 "$work/$name.log" | sed "s/^/$name: /" >&2
  done
  exit 1
}

# Runs CMD as `logged` does, but up to three times while it fails, attempt N
# with its output in $work/NAME-N.log and a NOTE on stderr; when the third
# fails too, fails with "MESSAGE, three times", every attempt's output shown.
# For Wine's start of a prefix, which on a busy machine now and then fails
# for none of the test's doing.
attempted() {  # NAME MESSAGE CMD...
  local name=$1 message=$2 attempt
  shift 2
  for attempt in 1 2 3; do
    note_log "$name-$attempt"
    "$@" >"$work/$name-$attempt.log" 2>&1 </dev/null && return 0
    echo "NOTE: $message (attempt $attempt)" >&2
  done
  fail "$message, three times"
}

# A new Wine prefix in WINEPREFIX (`wineboot --init`), and its Wine server
# ended. Wine's first start of a new prefix now and then fails before the
# prefix is whole ("could not load kernel32.dll", exit code 53): such a
# prefix is removed and made anew.
new_wine_prefix() {
  make_wine_prefix() {
    rm -rf "$WINEPREFIX"
    wine64 wineboot --init && wineserver --wait && return 0
    wineserver -k 2>/dev/null
    wineserver --wait 2>/dev/null
    return 1
  }
  attempted wineboot "Wine's first start of the new prefix $WINEPREFIX failed" make_wine_prefix
}

# The process `$1` has ended (and its status was collected by this shell).
ended() { ! kill -0 "$1" 2>/dev/null; }

# The process `$1` has ended, and so has every other process of its process
# group (what it started there).
group_ended() { ended "$1" && ! kill -0 -- "-$1" 2>/dev/null; }

# Ends the process `$1` and its process group, and waits for it and for the
# rest of its group, which may still write into the work folder that goes
# at the end. What has not ended within 10 seconds of SIGTERM is killed.
end_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  if ! poll 10 group_ended "$pid"; then
    echo "process $pid or its process group did not end within 10 s of SIGTERM: killed" >&2
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    poll 5 group_ended "$pid" || true
  fi
  wait "$pid" 2>/dev/null || true
}

# Notes $work/NAME.log (`$1`) for `fail` to show, once however often a
# process of that name is started.
note_log() {
  local name
  for name in "${logs[@]}"; do [ "$name" != "$1" ] || return 0; done
  logs+=("$1")
}

spawn() {
  local name=$1
  shift
  # setsid: a process group of its own, so that the end reaches its children.
  setsid "$@" >"$work/$name.log" 2>&1 </dev/null &
  spawned=$!
  spawned_pids+=("$spawned")
  note_log "$name"
}

# Runs CMD (`$2`...) with its output in $work/NAME.log (`$1`), which a failure
# shows; fails when CMD does.
logged() {
  local name=$1 status=0
  shift
  note_log "$name"
  "$@" >"$work/$name.log" 2>&1 </dev/null || status=$?
  [ "$status" -eq 0 ] || fail "$* ended with exit code $status"
}

# Forgets the process `$1` after it was waited for by the caller.
forget() {
  local i
  for i in "${!spawned_pids[@]}"; do
    [ "${spawned_pids[i]}" = "$1" ] && spawned_pids[i]=
  done
  return 0
}

wait_until() {
  local what=$1 seconds=$2
  shift 2
  seen=
  poll "$seconds" "$@" || fail "waited $seconds s for $what${seen:+ (last seen: '$seen')}"
}

# Runs CMD (`$2`...) until it succeeds, for `$1` seconds at most; fails (exit
# code 1) when the time is up.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Waits for the process `$1` to end, within `$2` seconds, and sets
# `exit_code` to its exit code; fails with "waited ... for $3" when it does
# not end. (Not in a subshell: only this shell can wait for its children.)
wait_for_exit() {
  exit_code=0
  wait_until "$3" "$2" ended "$1"
  wait "$1" || exit_code=$?
  forget "$1"
}

# Namespaces of its own: the script runs again as the first process of a
# process namespace (whatever it starts ends with it: the system kills what is
# left and waits for it), in a mount namespace with private X socket and
# keymap folders (an X server writes its socket and its compiled keymap under
# its display number) and in a network namespace with only its loopback, so that abstract
# sockets and ports are its own too. Without root, in a user namespace as
# well. Where the system allows no namespaces, the script runs as it is, and
# says so.
isolate() {
  [ -n "${ORBILO_ISOLATED:-}" ] && return 0
  local unshare=(unshare --mount --net --pid --fork --kill-child --mount-proc --propagation private)
  [ "$(id -u)" -eq 0 ] || unshare+=(--user --map-root-user)
  if ! "${unshare[@]}" true 2>"$work/unshare.log"; then
    echo "NOTE: no namespaces of its own ($(cat "$work/unshare.log")): this test shares the machine's displays and ports" >&2
    export ORBILO_ISOLATED=no
    return 0
  fi
  rm -rf "$work"
  trap - EXIT
  ORBILO_ISOLATED=yes exec "${unshare[@]}" -- "$BASH" -c '
    set -e
    PATH=$PATH:/usr/sbin:/sbin
    ip link set lo up
    mkdir -p /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 orbilo-test /tmp/.X11-unix
    if [ -d /var/lib/xkb ]; then mount -t tmpfs orbilo-test /var/lib/xkb; fi
    exec "$@"' isolate "$0" "$@"
}

# An X server of its own: Xvfb writes the number of the display it took to
# fd 3 once it takes connections. It never resets: by default an X server
# resets when its last client leaves and drops a client that connects in that
# moment. The display must answer (xdpyinfo) before the test goes on.
start_xvfb() {
  local screen=${1:-1024x768x24}
  : >"$work/display"
  exec 3>"$work/display"
  spawn xvfb Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset
  xvfb=$spawned
  exec 3>&-
  xvfb_named() { [ -s "$work/display" ] || { ended "$xvfb" && fail "Xvfb ended at start"; }; }
  wait_until "Xvfb to name its display" 30 xvfb_named
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  # Qt keeps its runtime files there; the test's own, not one for all.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR=$work/runtime
  fi
  xvfb_answers() { xdpyinfo >/dev/null 2>&1 || { ended "$xvfb" && fail "Xvfb ended"; }; }
  wait_until "Xvfb on $DISPLAY to take a connection" 30 xvfb_answers
}

# Prints the id of the first visible window whose title matches the pattern
# $1, waiting up to $2 seconds for one; fails when the deadline passes.
# xdotool's own --sync wait gives up with an X error when a window it is
# looking at is destroyed meanwhile, as Wine's short-lived windows are while a
# program starts; this asks again.
wait_for_window() {
  local id deadline=$((SECONDS + $2))
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { printf '%s\n' "$id"; return 0; }
    [ -n "${app:-}" ] && ended "$app" && fail "the program ended before a window titled '$1' showed"
    [ "$SECONDS" -lt "$deadline" ] || fail "waited $2 s for a window titled '$1'"
    sleep 0.05
  done
}

# Returns once no visible window's title matches $1, within $2 seconds. A
# search that ended in an X error proves nothing and is asked again.
wait_for_no_window() {
  no_window() { [ -z "$(xdotool search --onlyvisible --name "$1" 2>&1)" ]; }
  wait_until "the window titled '$1' to go" "$2" no_window "$1"
}

# Starts the program given, with the arguments that follow, and sets `app`
# and `window` (its main window's id).
start_orbilo() {
  spawn orbilo "$@"
  app=$spawned
  window=$(wait_for_window '^Orbilo vs 2\.0$' 60)
}

# The middle of the control `$1` in the window's client area, from the control
# table exported with the window (ORBILO_WINDOW_JSON): "x y".
control_middle() {
  [ -f "${ORBILO_WINDOW_JSON:-}" ] || fail "no control table: ORBILO_WINDOW_JSON='${ORBILO_WINDOW_JSON:-}'"
  python3 - "$ORBILO_WINDOW_JSON" "$1" <<'PY' || fail "no control '$1' in $ORBILO_WINDOW_JSON"
import json, sys
table, name = sys.argv[1], sys.argv[2]
for c in json.load(open(table, encoding="utf-8"))["controls"]:
    if c["name"] == name:
        print(c["left"] + c["width"] // 2, c["top"] + c["height"] // 2)
        sys.exit(0)
sys.exit(1)
PY
}

click() {
  local place
  place=$(control_middle "$1")
  # shellcheck disable=SC2086  # "x y"
  xdotool mousemove --window "$window" $place click 1
}

# Copying out of the window through the clipboard (xclip): `copy_from NAME
# KEYS...` clicks into the control NAME, presses the keys and prints what they
# copied, once the clipboard holds something else than the placeholder put
# there before, or "(no copy within N s)" (`copy_within`, 20 by default).
placeholder="(nothing copied)"
copy_within=20
# What the clipboard gives, in `seen`; fails when it gives nothing. xclip
# waits without end for the owner of the selection to answer, and one under
# Wine now and then never does (a test hung on it until ctest's timeout, with
# nothing to say where): a read without an answer within 5 seconds fails, and
# the caller's deadline decides whether to ask again.
read_clipboard() {
  seen=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && return 0
  seen=
  return 1
}
clipboard_changed() { read_clipboard && [ "$seen" != "$placeholder" ]; }
# Puts TEXT on the clipboard and returns once the clipboard gives it. xclip
# serves the selection until another program takes it; it runs in the
# foreground (-quiet) as a process of the test's, ended with the others,
# since one that went to the background would outlive a test that failed,
# with the test's output still open. It owns the selection a moment after it
# starts: a paste or copy before would meet the clipboard's earlier owner.
# Under Wine, a Windows program puts the text on the clipboard instead
# (`clipboard_program`, which puts its argument there): Wine takes a text
# of another X program onto its own clipboard only when its desktop process
# comes to it, and a paste in the meantime would paste what was there before.
set_clipboard() {
  local text=$1
  if [ -n "${clipboard_program:-}" ]; then
    logged clipboard timeout 30 wine64 "$clipboard_program" "$text"
  else
    printf '%s' "$text" >"$work/clipboard.txt"
    spawn xclip xclip -quiet -selection clipboard "$work/clipboard.txt"
  fi
  clipboard_holds() { read_clipboard && [ "$seen" = "$text" ]; }
  wait_until "the clipboard to hold '$text'" 20 clipboard_holds
}
copy_from() {
  local name=$1
  shift
  set_clipboard "$placeholder"
  click "$name"
  xdotool key --delay 100 "$@"
  if poll "$copy_within" clipboard_changed; then
    printf '%s' "$seen"
  else
    printf '(no copy within %s s)' "$copy_within"
  fi
}
# The text of a result label: a click into it, select all, copy.
text_of() { copy_from "$1" ctrl+a ctrl+c; }

# Waits until the window takes clicks and keys: a copy out of BoogTijd gives
# its text at start. (A program under Wine maps its window before it reads
# its input.)
wait_for_answer() {
  answers() { seen=$(copy_within=3 text_of BoogTijd); [ "$seen" = "Tijd/Graden" ]; }
  wait_until "the window to answer a copy out of BoogTijd" 60 answers
}

# The program's message box (titled with the application title) answered
# with Return, once it shows, and gone.
answer_box() {
  local box
  box=$(wait_for_window '^Orbilo vs 0\.01$' 20)
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_for_no_window '^Orbilo vs 0\.01$' 20
}

# Leaves through btExit and expects the program to end at once with exit
# code 0.
exit_through_button() {
  click btExit
  wait_for_exit "$app" 20 "the program to end after its exit button"
  app=
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after the exit button"
}

#!/usr/bin/env bash
# The program as a user meets it, on an X server and a session bus of its own, checking the
# sample Mac against the sample's feed server: a launch at login shows no window and scans; a
# second launch brings the window forward, exits at once and writes nothing; after a kill the
# next launch starts afresh and shows its window (drawn into BUILD/screens/main-window.png); a
# SIGTERM ends it with success.
# usage: EndToEnd.sh BUILD   (the folder holding quillmoss and quillmoss-inspect)
# Exit 77 (skipped) without Xvfb or dbus-run-session, which scripts/setup installs.
set -euo pipefail

build="$(cd "$1" && pwd)"
for tool in Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: no $tool (scripts/setup installs it)"; exit 77; }
done
# A bus of its own: nothing reaches the session the tests run in.
if [ "${2:-}" != --on-own-bus ]; then
  exec dbus-run-session -- bash "${BASH_SOURCE[0]}" "$build" --on-own-bus
fi

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
inspector="$build/quillmoss-inspect"
program="$build/quillmoss"
work="$(mktemp -d "${TMPDIR:-/tmp}/quillmoss-e2e.XXXXXX")"
pids=()
xvfb_pid=""
sample_pid=""

finish() {
  local pid
  for pid in "${pids[@]}" $sample_pid $xvfb_pid; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- the program said:" >&2
  cat "$work/program.log" >&2 2>/dev/null || true
  echo "--- the server received:" >&2
  cat "$work/requests.log" >&2 2>/dev/null || true
  exit 1
}

own_display "$work" || fail "Xvfb did not start"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# The X server has no GPU: Qt Quick draws in software, and no driver keeps shader caches in the
# home, which the test watches for writes of the program's own.
export QT_QUICK_BACKEND=software MESA_SHADER_CACHE_DISABLE=true

serve_sample "$inspector" "$work/mac" "$work/requests.log" --log-requests || fail "the sample Mac is not served"
app_home "$inspector" "$work/home" "$sample_home" 0

# launch [ARGUMENTS...]: starts the program in the background; its process is $launched.
launch() {
  QUILLMOSS_SYSTEM_ROOT="$sample_systemRoot" QUILLMOSS_TRUST_STORE="$sample_trustStore" \
    "$program" --extra-ca "$sample_caFile" --services "$sample_servicesFile" "$@" >>"$work/program.log" 2>&1 &
  launched=$!
  pids+=("$launched")
}

# The viewable top-level windows titled "Quillmoss", one id a line.
quillmoss_windows() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Quillmoss".*/\1/p'); do
    xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
  done
  return 0
}

# within TENTHS COMMAND...: whether COMMAND succeeds within TENTHS tenths of a second.
within() {
  local tenths="$1"; shift
  local i
  for ((i = 0; i <= tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

has_window() { [ -n "$(quillmoss_windows)" ]; }
requested() { grep -q "^GET $1" "$work/requests.log"; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# Waits until the server has been asked nothing for a second (at most 15 s).
quiet() {
  local size last=-1 i
  for ((i = 0; i < 15; i++)); do
    size="$(wc -c <"$work/requests.log")"
    [ "$size" = "$last" ] && return 0
    last="$size"
    sleep 1
  done
}

# Every file of the program's home and of the user folder it scans, with size and time.
listing() {
  find "$work/home" "$sample_home" -printf '%p %y %s %T@\n' | sort
}

# A login launch: no window, but the launch scan reaches the sample's server.
launch --login-item
first=$launched
scanned_or_ended() { requested /notekeeper/appcast.xml || ended "$first"; }
within 200 scanned_or_ended || true
ended "$first" && fail "the login launch ended"
requested /notekeeper/appcast.xml || fail "the launch scan asked the sample's server nothing"
requested /sources.json || fail "the sources list was not fetched from the sample's server"
has_window && fail "a launch at login showed a window"

# A second launch brings the window forward and ends at once, writing nothing. It takes well under
# 2 s on an idle machine but several under a parallel test run, so the limit here only catches a
# launch that waits for something; the time itself is printed.
quiet
listing >"$work/before"
started="$(date +%s%N)"
launch
second=$launched
within 100 ended "$second" || fail "a second launch still runs after 10 s"
status=0
wait "$second" || status=$?
took=$((($(date +%s%N) - started) / 1000000))
echo "a second launch took $took ms to end"
[ "$status" = 0 ] || fail "a second launch exited with $status"
listing >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "a second launch changed the home's files"
within 100 has_window || fail "the second launch did not bring the window forward"

# A killed copy leaves its lock behind; the next launch takes it over and keeps running.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
launch
third=$launched
within 200 has_window || fail "no window titled Quillmoss mapped within 20 s"
# A launch beside it hands over and ends only if the third still runs and holds the lock.
launch
fourth=$launched
within 100 ended "$fourth" || fail "a launch beside the one after a kill still runs after 10 s"
kill -0 "$third" 2>/dev/null || fail "the launch after a killed one did not stay up"

# The window as drawn; one colour means nothing was.
mkdir -p "$build/screens"
windows="$(quillmoss_windows)"
window="${windows%%$'\n'*}"
xwd -silent -id "$window" | xwdtopnm 2>/dev/null >"$work/window.ppm" || fail "the window could not be captured"
pnmtopng <"$work/window.ppm" >"$build/screens/main-window.png" 2>/dev/null || fail "the capture could not be written"
colours="$(ppmhist -noheader <"$work/window.ppm" | wc -l)"
[ "$colours" -gt 1 ] || fail "the window is one colour"

# SIGTERM ends it with success.
kill -TERM "$third"
within 100 ended "$third" || fail "SIGTERM did not end the program within 10 s"
status=0
wait "$third" || status=$?
[ "$status" = 0 ] || fail "SIGTERM ended the program with $status"
echo "PASS: window drawn into $build/screens/main-window.png ($colours colours)"

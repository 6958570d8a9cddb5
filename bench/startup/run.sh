#!/usr/bin/env bash
# Times the program's start on the sample Mac (quillmoss-startup-bench) on an X server and a
# session bus of its own, the sample's feeds served from the loopback.
# usage: run.sh BUILD [RUNS]   (BUILD holds quillmoss, quillmoss-inspect and quillmoss-startup-bench)
set -euo pipefail

build="$(cd "$1" && pwd)"
shift
for tool in Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool (scripts/setup installs it)" >&2; exit 2; }
done
[ -x "$build/quillmoss-startup-bench" ] || { echo "quillmoss-startup-bench was not built (no accessibility or XTest library)" >&2; exit 2; }
# A bus of its own, whose accessibility bus keeps its socket in a runtime folder of its own.
if [ "${STARTUP_ON_OWN_BUS:-}" != 1 ]; then
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/quillmoss-startup-runtime.XXXXXX")"
  status=0
  STARTUP_ON_OWN_BUS=1 XDG_RUNTIME_DIR="$runtime" dbus-run-session -- bash "${BASH_SOURCE[0]}" "$build" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/quillmoss-startup.XXXXXX")"
xvfb_pid=""
sample_pid=""
finish() {
  local pid
  for pid in $sample_pid $xvfb_pid; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

own_display "$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# No GPU on the X server: Qt Quick draws in software.
export QT_QUICK_BACKEND=software MESA_SHADER_CACHE_DISABLE=true
serve_sample "$build/quillmoss-inspect" "$work/mac" "$work/requests.log"
export QUILLMOSS_SYSTEM_ROOT="$sample_systemRoot" QUILLMOSS_TRUST_STORE="$sample_trustStore"
export STARTUP_PROGRAM="$build/quillmoss" STARTUP_INSPECTOR="$build/quillmoss-inspect" \
  STARTUP_EXTRA_CA="$sample_caFile" STARTUP_SERVICES="$sample_servicesFile" STARTUP_USER_HOME="$sample_home" \
  STARTUP_WORK="$work"
status=0
"$build/quillmoss-startup-bench" "$@" || status=$?
[ "$status" = 0 ] || { echo "--- the program said:" >&2; tail -40 "$work/program.log" >&2 || true; }
exit "$status"

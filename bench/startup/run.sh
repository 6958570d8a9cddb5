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
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
rerun_on_own_bus STARTUP_ON_OWN_BUS quillmoss-startup "${BASH_SOURCE[0]}" "$build" "$@"
sample_display quillmoss-startup "$build/quillmoss-inspect"
export QUILLMOSS_SYSTEM_ROOT="$sample_systemRoot" QUILLMOSS_TRUST_STORE="$sample_trustStore"
export STARTUP_PROGRAM="$build/quillmoss" STARTUP_INSPECTOR="$build/quillmoss-inspect" \
  STARTUP_EXTRA_CA="$sample_caFile" STARTUP_SERVICES="$sample_servicesFile" STARTUP_USER_HOME="$sample_home" \
  STARTUP_WORK="$work"
status=0
"$build/quillmoss-startup-bench" "$@" || status=$?
[ "$status" = 0 ] || { echo "--- the program said:" >&2; tail -40 "$work/program.log" >&2 || true; }
exit "$status"

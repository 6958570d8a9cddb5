#!/usr/bin/env bash
# Runs the end-to-end scenario program (test_e2e) on an X server and a session bus of its own,
# against the sample Mac served from the loopback: a fresh home that has never run the program.
# usage: run.sh BUILD [gtest options...]   (BUILD holds quillmoss, quillmoss-inspect and test_e2e)
# Exit 77 (skipped) without Xvfb, dbus-run-session or the accessibility bus, which scripts/setup
# installs.
set -euo pipefail

build="$(cd "$1" && pwd)"
shift
for tool in Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: no $tool (scripts/setup installs it)"; exit 77; }
done
[ -x "$build/test_e2e" ] || { echo "SKIP: test_e2e was not built (no accessibility or XTest library)"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
rerun_on_own_bus E2E_ON_OWN_BUS quillmoss-scenario "${BASH_SOURCE[0]}" "$build" "$@"
sample_display quillmoss-scenario "$build/quillmoss-inspect" --log-requests
app_home "$build/quillmoss-inspect" "$work/home" "$sample_home" 1
# Two of the sample's apps keep data of their own in the user's application data, as on a Mac
# that has used them; a cache among it, which data backups leave out.
seed_app_data() {
  local file="$XDG_DATA_HOME/$1" text="$2" bytes="$3"
  mkdir -p "$(dirname "$file")"
  # yes ends on the closed pipe, which pipefail would count as a failure.
  { yes "$text" || true; } | head -c "$bytes" >"$file"
}
seed_app_data com.example.notekeeper/Notes.sqlite "a note kept in Notekeeper 1.0" 48000
seed_app_data com.example.notekeeper/Attachments/sketch.png "a sketch attached to a note" 12500
seed_app_data com.example.notekeeper/Caches/thumbnails.db "a thumbnail" 30000
seed_app_data com.example.chatter/Messages/history.db "a message in Chatter's history" 240000
# The program finds the sample's stand-in tools through this login shell, never the machine's own.
export QUILLMOSS_SYSTEM_ROOT="$sample_systemRoot" QUILLMOSS_TRUST_STORE="$sample_trustStore" SHELL="$sample_loginShell"
export E2E_PROGRAM="$build/quillmoss" E2E_INSPECTOR="$build/quillmoss-inspect" E2E_EXTRA_CA="$sample_caFile" \
  E2E_SERVICES="$sample_servicesFile" E2E_WORK="$work" E2E_SCREENS="$build/screens" E2E_REQUESTS="$work/requests.log" \
  E2E_SAMPLE_PID="$sample_pid" E2E_TOOLS="$sample_tools"
# The test-only German catalogue, which the program does not carry.
[ -f "$build/test-catalogues.rcc" ] && export E2E_CATALOGUES="$build/test-catalogues.rcc"
mkdir -p "$build/screens"
status=0
"$build/test_e2e" "$@" || status=$?
exit "$status"

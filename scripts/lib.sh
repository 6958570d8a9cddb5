# Shared by the scripts: where the project is and how it is configured and built.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

# Let ccache share objects between clones in different folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

# configure BUILD_DIR [cmake options...]: configures once, then lets ninja re-run cmake as needed.
configure() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    echo "configuring ${dir#$root/} ..." >&2
    local log
    log="$(mktemp)"
    cmake -S "$root" -B "$dir" -G Ninja "$@" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; return 1; }
    rm -f "$log"
  fi
}

ensure_setup() {
  "$root/scripts/setup"
}

# build_targets DIR TARGET...: builds quietly, saying so on standard error; a failed build shows its output.
build_targets() {
  local dir="$1"; shift
  echo "building $* in ${dir#$root/} ..." >&2
  local log
  log="$(mktemp)"
  if ! cmake --build "$dir" -j "$jobs" --target "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "build failed" >&2
    return 1
  fi
  rm -f "$log"
}

# rerun_on_own_bus FLAG NAME SCRIPT [ARGS...]: unless FLAG is 1 in the environment, runs SCRIPT
# again on a session bus of its own, so that nothing reaches the session the caller runs in, and
# exits with its status. The accessibility bus that session starts keeps its socket in the runtime
# folder (else in ~/.cache), where a run beside this one would take it over: the session gets a
# runtime folder of its own (NAME-runtime.XXXXXX), removed when it ends.
rerun_on_own_bus() {
  local flag="$1" name="$2"; shift 2
  [ "${!flag:-}" = 1 ] && return 0
  local runtime status=0
  runtime="$(mktemp -d "${TMPDIR:-/tmp}/$name-runtime.XXXXXX")"
  env "$flag=1" XDG_RUNTIME_DIR="$runtime" dbus-run-session -- bash "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
}

# sample_display NAME INSPECTOR [OPTIONS...]: sets `work` to a folder of its own (NAME.XXXXXX),
# starts an X server of its own on which Qt Quick draws in software (there is no GPU on it), and
# serves the sample Mac from the loopback into work/mac, its standard error in work/requests.log
# (OPTIONS go to serve_sample). On exit both servers are stopped and the folder removed.
sample_display() {
  local name="$1" inspector="$2"; shift 2
  work="$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")"
  xvfb_pid=""
  sample_pid=""
  trap stop_sample_display EXIT
  own_display "$work"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export QT_QUICK_BACKEND=software MESA_SHADER_CACHE_DISABLE=true
  serve_sample "$inspector" "$work/mac" "$work/requests.log" "$@"
}

stop_sample_display() {
  local pid
  for pid in $sample_pid $xvfb_pid; do
    kill -TERM "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# own_display DIR: starts an X server of its own (1440×900, the first free display, chosen by the
# server itself; its log in DIR/xvfb.log), sets xvfb_pid and exports DISPLAY. Fails, the server
# stopped, when it names no display within 10 s.
own_display() {
  local dir="$1"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1440x900x24 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  local waited=0
  until [ -s "$dir/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$waited" -ge 100 ]; then
      kill -TERM "$xvfb_pid" 2>/dev/null || true
      echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2
      return 1
    fi
    sleep 0.1; waited=$((waited + 1))
  done
  export DISPLAY=":$(head -n 1 "$dir/display")"
}

# serve_sample INSPECTOR DIR LOG [OPTIONS...]: writes the sample Mac into DIR and serves its feeds
# in the background (its standard error to LOG), then sets sample_pid and, from the line it
# prints, sample_systemRoot, sample_home, sample_trustStore, sample_caFile, sample_servicesFile,
# sample_origin, sample_loginShell (for SHELL: its PATH holds the stand-in brew, npm, pnpm and uv)
# and sample_tools (their folder). Fails, the server stopped, when no line comes within 60 s.
serve_sample() {
  local inspector="$1" dir="$2" log="$3"; shift 3
  "$inspector" sample-mac "$dir" --serve "$@" >"$dir.line" 2>"$log" &
  sample_pid=$!
  local waited=0
  until grep -q '}$' "$dir.line" 2>/dev/null; do
    if ! kill -0 "$sample_pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
      kill -TERM "$sample_pid" 2>/dev/null || true
      echo "the sample Mac is not served:" >&2; cat "$log" >&2
      return 1
    fi
    sleep 0.1; waited=$((waited + 1))
  done
  local line key
  line="$(head -n 1 "$dir.line")"
  # The values are paths and an address of our own making: no quotes or escapes in them.
  for key in systemRoot home trustStore caFile servicesFile origin loginShell tools; do
    printf -v "sample_$key" '%s' "$(sed -n "s/.*\"$key\":\"\([^\"]*\)\".*/\1/p" <<<"$line")"
  done
}

# app_home INSPECTOR DIR HOME FIRST_RUN: makes a home for the program under DIR (settings, data,
# caches and an own runtime folder, the single-instance lock's), points the XDG variables there and
# HOME at HOME (the user folder the program scans), gives the sample's Notekeeper its settings;
# with FIRST_RUN 0 the program's settings say onboarding was done, as finishing it leaves them. The display and the session bus, found
# through the old home and runtime folder until now, stay reachable.
app_home() {
  local inspector="$1" dir="$2" home="$3" first_run="$4"
  mkdir -p "$dir/config" "$dir/data" "$dir/cache"
  mkdir -m 0700 "$dir/runtime"
  local old_runtime="${XDG_RUNTIME_DIR:-}"
  if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ] && [ -n "$old_runtime" ]; then
    export WAYLAND_DISPLAY="$old_runtime/$WAYLAND_DISPLAY"
  fi
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -S "$old_runtime/bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$old_runtime/bus"
  fi
  if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-}/.Xauthority" ]; then
    export XAUTHORITY="$HOME/.Xauthority"
  fi
  export HOME="$home"
  export XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir/runtime"
  # Notekeeper has been used on this Mac: an update keeps its settings with the version it replaces.
  cat >"$dir/notekeeper.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>NotesSortOrder</key><string>modified</string>
  <key>ShowsPreview</key><true/>
</dict>
</plist>
PLIST
  "$inspector" defaults import com.example.notekeeper "$dir/notekeeper.plist"
  rm -f "$dir/notekeeper.plist"
  [ "$first_run" = 1 ] && return 0
  cat >"$dir/onboarded.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>hasCompletedOnboarding</key><true/>
  <key>appManagementAcknowledged</key><true/>
  <key>completedOnboardingVersion</key><integer>1</integer>
  <key>whatsNewSeenVersion</key><string>1.5.2</string>
</dict>
</plist>
PLIST
  "$inspector" defaults import com.tidalsparrow.quillmoss "$dir/onboarded.plist"
  rm -f "$dir/onboarded.plist"
}

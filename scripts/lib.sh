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

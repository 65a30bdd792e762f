# Shared set-up for the project's scripts: sourced, not run.
# Installs the Debian packages of scripts/apt-packages.txt that are missing and defines
# the cache folder outside the checkout where ccache and fetched npm packages live.

TESSIVO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
TESSIVO_CACHE=${TESSIVO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tessivo}
export TESSIVO_CACHE
export CCACHE_DIR=${CCACHE_DIR:-$TESSIVO_CACHE/ccache}
# Paths relative to the checkout, so that clones and worktrees share one cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$TESSIVO_ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
mkdir -p "$TESSIVO_CACHE" "$CCACHE_DIR"

# build_jobs -> how many compilers or tests run at once: TESSIVO_JOBS when set, else half
# the cores (at least 1), so that a build leaves room for other work on a shared machine.
build_jobs() {
  if [ -n "${TESSIVO_JOBS:-}" ]; then
    echo "$TESSIVO_JOBS"
  else
    local cores
    cores=$(nproc)
    echo $(( cores > 1 ? cores / 2 : 1 ))
  fi
}

# install_missing_packages [LIST] -> installs the packages of LIST (default
# scripts/apt-packages.txt) that are missing.
install_missing_packages() {
  local list=${1:-$TESSIVO_ROOT/scripts/apt-packages.txt}
  local wanted provided missing=()
  wanted=$(grep -vE '^\s*(#|$)' "$list")
  # A virtual name counts as present when an installed package provides it (npm comes
  # inside some builds of nodejs, which then conflict with Debian's npm package).
  provided=$(dpkg-query -W -f='${db:Status-Abbrev}\t${Provides}\n' | sed -nE 's/^ii\s*\t//p' |
             tr ',' '\n' | sed -E 's/^ *//; s/[ :(].*//' | sort -u)
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && continue
    grep -qxF -- "$p" <<<"$provided" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# fetch_npm_package NAME VERSION -> prints the folder holding the unpacked package.
# Fetched with `npm pack` (no install scripts run) into the cache, once.
fetch_npm_package() {
  local name=$1 version=$2
  local dir="$TESSIVO_CACHE/npm/${name//\//_}-$version"
  if [ ! -f "$dir/.complete" ]; then
    rm -rf "$dir" && mkdir -p "$dir/tmp"
    (cd "$dir/tmp" && npm pack --silent "$name@$version" >/dev/null) || return 1
    tar -xzf "$dir"/tmp/*.tgz -C "$dir" && rm -rf "$dir/tmp" || return 1
    touch "$dir/.complete"
  fi
  echo "$dir/package"
}

# configure_build DIR [cmake options...]
# Passes the ONNX Runtime header folder and library when fetch-runtime.sh has exported them.
configure_build() {
  local dir=$1; shift
  local runtime=()
  [ -n "${TESSIVO_ORT_HEADERS:-}" ] && runtime+=("-DTESSIVO_ORT_HEADERS=$TESSIVO_ORT_HEADERS")
  [ -n "${TESSIVO_ORT_LIB_DIR:-}" ] &&
    runtime+=("-DTESSIVO_ORT_LIBRARY=$TESSIVO_ORT_LIB_DIR/libonnxruntime.so.1")
  cmake -S "$TESSIVO_ROOT" -B "$dir" -G Ninja "${runtime[@]}" "$@" >/dev/null
}

# build_optimised DIR "TARGET..." [cmake options...] -> builds the TARGETs in DIR, an optimised
# configuration without tests (set up with the options on the first run). Ninja rebuilds only
# what changed since the last run; quiet unless the build fails, then the script exits.
build_optimised() {
  local build=$1 targets=$2; shift 2
  if [ ! -f "$build/build.ninja" ]; then
    configure_build "$build" -DCMAKE_BUILD_TYPE=Release -DTESSIVO_SANITIZE=OFF \
      -DTESSIVO_TESTS=OFF -DTESSIVO_BENCH=OFF "$@"
  fi
  if ! cmake --build "$build" --target $targets -j "$(build_jobs)" > "$build/build.log" 2>&1; then
    grep -vE '^\[[0-9]+/[0-9]+\] ' "$build/build.log" | tail -n 100 >&2
    echo "$(basename "$0"): build failed (full log: $build/build.log)" >&2
    exit 1
  fi
}

# place_runtime_beside FOLDER -> copies the fetched libonnxruntime.so.1 (fetch-runtime.sh)
# into FOLDER, beside the programs, where they look for it first; once per change.
place_runtime_beside() {
  local source="$TESSIVO_ORT_LIB_DIR/libonnxruntime.so.1" target="$1/libonnxruntime.so.1"
  cmp -s -- "$source" "$target" && return 0
  cp -- "$source" "$target.part" && mv -f -- "$target.part" "$target"
}

# check_format -> fails, naming the files, when a C or C++ source of the tree differs from
# what clang-format 14 makes of it with the root .clang-format. One clang-format run for
# all files: a process per file costs a minute on a busy machine.
check_format() {
  local unformatted
  unformatted=$(cd "$TESSIVO_ROOT" &&
    find $(ls -d core platform cli bridge app tests bench fuzz 2>/dev/null) -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) \
      -print0 | xargs -0 clang-format-14 --dry-run 2>&1 |
    sed -nE 's/^([^:]+):[0-9]+:[0-9]+: (warning|error): code should be clang-formatted.*/\1/p' |
    sort -u)
  [ -z "$unformatted" ] && return 0
  echo "not formatted (run: clang-format-14 -i FILE...):"
  printf '  %s\n' $unformatted
  return 1
}

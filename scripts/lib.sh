# Shared helpers of the project's scripts; sourced, not run.
set -euo pipefail

BRIMSEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BRIMSEL_JOBS="${BRIMSEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"

log() { printf '== %s\n' "$*" >&2; }

_apt_updated=0
# need_packages PKG...: installs the Debian packages that are missing, as root; elsewhere names them.
need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! command -v apt-get >/dev/null 2>&1 || [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]}" >&2
    echo "install them first, for instance: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  log "installing ${missing[*]}"
  if [ "$_apt_updated" -eq 0 ]; then
    apt-get -o DPkg::Lock::Timeout=600 update -qq >/dev/null
    _apt_updated=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@" >/dev/null
}

# need_i386: lets apt install 32-bit packages.
need_i386() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    [ "$(id -u)" -eq 0 ] || { echo "run as root: dpkg --add-architecture i386" >&2; exit 1; }
    dpkg --add-architecture i386
    _apt_updated=0
  fi
}

# build_preset NAME [TARGET...]: configures once and builds incrementally, output kept in a log.
build_preset() {
  local preset="$1"; shift
  local dir="$BRIMSEL_ROOT/build/$preset" logfile
  mkdir -p "$dir"
  logfile="$dir/build.log"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    if ! (cd "$BRIMSEL_ROOT" && cmake --preset "$preset") >"$logfile" 2>&1; then
      cat "$logfile" >&2; return 1
    fi
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  if ! cmake --build "$dir" -j "$BRIMSEL_JOBS" "${targets[@]}" >"$logfile" 2>&1; then
    cat "$logfile" >&2; return 1
  fi
}

# need_debian_source SOURCE VERSION: unpacks Debian's source package SOURCE at VERSION into
# build/sources/SOURCE (once), adding a deb-src entry for this Debian release when apt has none.
need_debian_source() {
  local source="$1" version="$2" into="$BRIMSEL_ROOT/build/sources"
  [ -f "$into/$source/.version" ] && [ "$(cat "$into/$source/.version")" = "$version" ] && return 0
  need_packages dpkg-dev
  if ! apt-cache showsrc "$source" 2>/dev/null | grep -qx "Version: $version"; then
    [ "$(id -u)" -eq 0 ] || { echo "run as root, or add a deb-src entry to apt's sources" >&2; exit 1; }
    local codename site list=/etc/apt/sources.list.d/debian-sources.sources
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    # The archive that this machine already installs its release from.
    site="$(apt-get indextargets --format '$(SITE) $(CODENAME) $(TARGET_OF)' |
      awk -v c="$codename" '$2 == c && $3 == "deb" {print $1; exit}')"
    [ -n "$site" ] || { echo "no Debian archive for $codename among apt's sources" >&2; exit 1; }
    if [ ! -f "$list" ]; then
      log "adding deb-src $site $codename to $list"
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
        "$site" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg >"$list"
    fi
    apt-get -o DPkg::Lock::Timeout=600 update -qq >/dev/null
  fi
  log "unpacking the sources of $source $version"
  rm -rf "$into/$source" "$into/$source.tmp"
  mkdir -p "$into/$source.tmp"
  (cd "$into/$source.tmp" && apt-get source -qq "$source=$version" >/dev/null 2>&1) || {
    echo "apt-get source $source=$version failed" >&2; exit 1; }
  mv "$into/$source.tmp/$source-"*/ "$into/$source"
  rm -rf "$into/$source.tmp"
  echo "$version" >"$into/$source/.version"
}

# wine_prefix ARCH PREFIX: makes the Wine prefix (ARCH: win32 or win64) when it is missing, and waits until it is settled.
wine_prefix() {
  local arch="$1" prefix="$2"
  if [ ! -f "$prefix/system.reg" ]; then
    log "wine prefix ${prefix#"$BRIMSEL_ROOT"/}"
    mkdir -p "$prefix"
    "$BRIMSEL_ROOT/cmake/wine-run.sh" "$arch" "$prefix" wineboot --init >"$prefix/../wineboot.log" 2>&1 || {
      cat "$prefix/../wineboot.log" >&2
      return 1
    }
  fi
  WINEPREFIX="$prefix" wineserver -w
}

# windows_leg PRESET ARCH: cross-builds a Windows preset and runs its tests under Wine (ARCH: win32 or win64).
windows_leg() {
  local preset="$1" arch="$2" dir="$BRIMSEL_ROOT/build/$1" status=0
  local prefix="$dir/wine-prefix"
  log "$preset: build"
  build_preset "$preset"
  # Tests start Wine in parallel: the prefix must exist and be settled before the first of them.
  wine_prefix "$arch" "$prefix"
  log "$preset: ctest"
  # No test is run again by CTest: cmake/wine-run.sh tells Wine's own failures from the program's.
  with_wine_server "$arch" "$prefix" ctest --test-dir "$dir" --output-on-failure -j "$BRIMSEL_JOBS" || status=$?
  return "$status"
}

# with_wine_server ARCH PREFIX COMMAND [ARG...]: runs COMMAND with one Wine server and Wine's own processes
# serving PREFIX all along, and leaves none behind. Started by a test instead, those processes would hold
# its output open until they end, and Debian's server (-p0) ends with its last program, so that a program
# started in that moment can find it gone ("recvmsg: Connection reset by peer").
with_wine_server() {
  local arch="$1" prefix="$2" status=0
  shift 2
  WINEPREFIX="$prefix" wineserver -p
  "$BRIMSEL_ROOT/cmake/wine-run.sh" "$arch" "$prefix" wineboot </dev/null >/dev/null 2>&1
  "$@" || status=$?
  WINEPREFIX="$prefix" wineserver -k || true
  WINEPREFIX="$prefix" wineserver -w
  return "$status"
}

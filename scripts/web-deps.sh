#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from their Debian sources, once, into a cache outside
# the clone keyed by their versions and this script. Sourced by ./web; `sir_web_deps` prints the
# prefix the libraries are installed in. The system's apt configuration is never touched: the
# source lists, their index and the downloads live in the cache.
set -euo pipefail

# Source package and the version whose build the cache holds.
SIR_WEB_SOURCES=(
  "libsdl2=2.26.5+dfsg-1"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "harfbuzz=6.0.0+dfsg-3"
  "libsdl2-ttf=2.20.1+dfsg-2"
  "libsdl2-image=2.6.3+dfsg-1"
  "libsdl2-mixer=2.6.2+dfsg-2"
  "icu=72.1-3+deb12u1"
  "sqlite3=3.40.1-2+deb12u2"
  "box2d=2.4.1-3"
)

# Raised whenever a build step below changes, so that the cache is made anew.
SIR_WEB_RECIPE=1

# Emscripten's JavaScript optimiser needs Debian's node-acorn, which a node from elsewhere than
# Debian does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

sir_web_cache_root() { echo "${SIR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sayitright-web}"; }

sir_web_cache_key() {
  local here; here="$(dirname "${BASH_SOURCE[0]}")"
  { emcc --version | sed -n 1p; echo "$SIR_WEB_RECIPE"; printf '%s\n' "${SIR_WEB_SOURCES[@]}"; cat "$here/icu-data.txt"; } |
    sha256sum | cut -c1-16
}

# The private apt state: a deb-src line for the release this machine runs, its own lists and cache.
sir_web_apt() {
  local apt="$1"; shift
  local codename; codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  echo "deb-src http://deb.debian.org/debian $codename main" >"$apt/sources.list"
  echo "deb-src http://deb.debian.org/debian-security $codename-security main" >>"$apt/sources.list"
  apt-get -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root -qq "$@"
}

sir_web_fetch_sources() {
  local root="$1" src="$1/src"
  mkdir -p "$src"
  [ -f "$src/.fetched" ] && return 0
  sir_web_apt "$root/apt" update || return 1
  (cd "$src" && sir_web_apt "$root/apt" source "${SIR_WEB_SOURCES[@]}" >/dev/null) || return 1
  touch "$src/.fetched"
}

# The folder apt-get source unpacked a package into.
sir_web_src_dir() { find "$1/src" -maxdepth 1 -type d -name "$2-[0-9]*" | head -1; }

sir_web_cmake() {
  local name="$1" srcdir="$2" root="$3"; shift 3
  local prefix="$root/prefix"
  [ -f "$root/stamps/$name" ] && return 0
  emcmake cmake -S "$srcdir" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$root/logs/$name.configure" 2>&1 || return 1
  cmake --build "$root/build/$name" -j "$SIR_WEB_JOBS" >"$root/logs/$name.build" 2>&1 || return 1
  cmake --install "$root/build/$name" >"$root/logs/$name.install" 2>&1 || return 1
  touch "$root/stamps/$name"
}

sir_web_sqlite() {
  local root="$1" prefix="$1/prefix" s
  [ -f "$root/stamps/sqlite3" ] && return 0
  s="$(sir_web_src_dir "$root" sqlite3)"
  mkdir -p "$root/build/sqlite3"
  # One page, one owner: exclusive locking lets WAL keep its index in memory, without the shared
  # memory file a browser's file system cannot map.
  # The amalgamation is made by the source tree's own host tools (tclsh), then compiled once.
  (cd "$root/build/sqlite3" && "$s/configure" >/dev/null && make sqlite3.c >/dev/null) || return 1
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$root/build/sqlite3/sqlite3.c" -o "$root/build/sqlite3/sqlite3.o" || return 1
  emar rcs "$prefix/lib/libsqlite3.a" "$root/build/sqlite3/sqlite3.o" || return 1
  cp "$root/build/sqlite3/sqlite3.h" "$prefix/include/" || return 1
  touch "$root/stamps/sqlite3"
}

# ICU: its common library cross-built without tools or data (the game breaks lines, reorders
# bidi text and normalises; nothing of i18n); the data file is Debian's own, cut down
# to the items scripts/icu-data.txt names with Debian's icupkg of the same version.
sir_web_icu() {
  local root="$1" prefix="$1/prefix" s b
  [ -f "$root/stamps/icu" ] && return 0
  s="$(sir_web_src_dir "$root" icu)/source"
  b="$root/build/icu"
  # The cross build needs a build for this machine beside it (its tools and settings).
  mkdir -p "$b/host" "$b/web/lib" "$b/web/bin"
  if [ ! -f "$root/stamps/icu-host" ]; then
    (cd "$b/host" && "$s/configure" --disable-tests --disable-samples --disable-extras \
       --disable-icuio --disable-layoutex >"$root/logs/icu-host.configure" 2>&1 &&
     make -j "$SIR_WEB_JOBS" >"$root/logs/icu-host.build" 2>&1) || return 1
    touch "$root/stamps/icu-host"
  fi
  (cd "$b/web" && emconfigure "$s/configure" --host=wasm32-unknown-linux-gnu --with-cross-build="$b/host" \
     --enable-static --disable-shared --disable-tools --disable-tests --disable-samples --disable-extras \
     --disable-icuio --disable-layoutex --with-data-packaging=archive --prefix="$prefix" \
     CFLAGS="-O2" CXXFLAGS="-O2" >"$root/logs/icu.configure" 2>&1 &&
   emmake make -j "$SIR_WEB_JOBS" -C common >"$root/logs/icu.build" 2>&1 &&
   emmake make -j "$SIR_WEB_JOBS" -C stubdata >>"$root/logs/icu.build" 2>&1 &&
   emmake make -C common install >"$root/logs/icu.install" 2>&1 &&
   emmake make -C stubdata install >>"$root/logs/icu.install" 2>&1) || return 1
  touch "$root/stamps/icu"
}

# The data the game's text needs, out of Debian's full file. Break rules for scripts the game
# never writes (Thai, Lao, Khmer, Burmese dictionaries; sentence and title breaks) are left out
# though the root resource names them: such text would break by the plain rules.
sir_web_icu_data() {
  local root="$1" prefix="$1/prefix" s b
  [ -f "$root/stamps/icu-data" ] && return 0
  s="$(sir_web_src_dir "$root" icu)/source"
  b="$root/build/icu"
  local dat="$s/data/in/icudt72l.dat" keep="$b/keep.txt"
  "$b/host/bin/icupkg" -l "$dat" | grep -E -f "$(dirname "${BASH_SOURCE[0]}")/icu-data.txt" >"$keep" || return 1
  mkdir -p "$prefix/share/icu" "$b/items"
  "$b/host/bin/icupkg" -x "$keep" -d "$b/items" "$dat" || return 1
  rm -f "$prefix/share/icu/icudt72l.dat"
  "$b/host/bin/icupkg" --ignore-deps -a "$keep" -s "$b/items" new "$prefix/share/icu/icudt72l.dat" || return 1
  touch "$root/stamps/icu-data"
}

# Header-only libraries come as Debian installs them.
sir_web_headers() {
  local prefix="$1/prefix"
  mkdir -p "$prefix/include"
  cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/" || return 1
}

# Each step returns 1 on failure by itself: errexit does not hold in the && lists and background
# groups these run in.
sir_web_sdl_chain() {
  local root="$1"
  sir_web_cmake sdl2 "$(sir_web_src_dir "$root" libsdl2)" "$root" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF || return 1
  sir_web_cmake sdl2_image "$(sir_web_src_dir "$root" libsdl2-image)" "$root" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF || return 1
  sir_web_cmake sdl2_mixer "$(sir_web_src_dir "$root" libsdl2-mixer)" "$root" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_CMD=OFF
}

sir_web_font_chain() {
  local root="$1"
  sir_web_cmake freetype "$(sir_web_src_dir "$root" freetype)" "$root" -DFT_DISABLE_ZLIB=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON || return 1
  sir_web_cmake harfbuzz "$(sir_web_src_dir "$root" harfbuzz)" "$root" -DHB_HAVE_FREETYPE=ON \
    -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF
}

# sir_web_deps: builds what is missing and prints the prefix.
sir_web_deps() {
  local root key
  key="$(sir_web_cache_key)"
  root="$(sir_web_cache_root)/$key"
  SIR_WEB_JOBS="${SIR_WEB_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-4}}"
  if [ -f "$root/stamps/all" ]; then echo "$root/prefix"; return 0; fi
  mkdir -p "$root/stamps" "$root/logs" "$root/prefix/lib" "$root/prefix/include"
  echo "Building the WebAssembly libraries once into $root (logs in $root/logs)" >&2
  sir_web_fetch_sources "$root" || return 1
  # Four independent chains at once; each step waits only for what it links.
  sir_web_sdl_chain "$root" &
  local sdl=$!
  sir_web_font_chain "$root" &
  local fonts=$!
  { sir_web_icu "$root" && sir_web_icu_data "$root"; } &
  local icu=$!
  { sir_web_cmake box2d "$(sir_web_src_dir "$root" box2d)" "$root" -DBOX2D_BUILD_UNIT_TESTS=OFF \
      -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF && sir_web_sqlite "$root"; } &
  local small=$!
  local failed=0
  wait "$fonts" || failed=1
  wait "$sdl" || failed=1
  if [ "$failed" = 0 ]; then
    sir_web_cmake sdl2_ttf "$(sir_web_src_dir "$root" libsdl2-ttf)" "$root" -DSDL2TTF_HARFBUZZ=ON \
      -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF || failed=1
  fi
  wait "$icu" || failed=1
  wait "$small" || failed=1
  if [ "$failed" != 0 ]; then
    echo "error: a WebAssembly library did not build; its log is in $root/logs" >&2
    return 1
  fi
  sir_web_headers "$root" || return 1
  touch "$root/stamps/all"
  echo "$root/prefix"
}

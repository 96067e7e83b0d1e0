#!/usr/bin/env bash
# Installs the Debian packages Say It Right needs, only when one is missing, and configures and
# builds it. Sourced by ./play (the game alone) and ./test (the game, its tests and their tools);
# safe to run again.
set -euo pipefail

# What building and playing the game needs.
SIR_GAME_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libicu-dev libcli11-dev libfontconfig-dev
  libespeak-ng-dev fonts-noto-core fonts-noto-cjk
)

# What the tests, the benchmarks and the package checks add: the test frameworks, a JDK for the
# Java bridge, Python for the data checkers, a virtual display with a window manager and the
# tools that look at its windows, and the packaging tools (the
# .deb's library dependencies, lintian, a clean chroot, the desktop and AppStream validators).
SIR_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  default-jdk-headless python3
  xvfb xauth openbox x11-utils x11-apps xdotool
  dpkg-dev lintian debootstrap desktop-file-utils appstream groff-base
)

# What the browser build (./web) needs: the compiler to WebAssembly, the tools that build the
# libraries from their Debian sources, the fonts it cuts down, and the browser its tests drive.
SIR_WEB_PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev tcl python3 python3-fonttools
  emscripten nlohmann-json3-dev libcli11-dev fonts-noto-core fonts-noto-cjk
)

sir_missing_packages() {
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

# sir_install_deps PACKAGE...: installs those of the packages that are missing.
sir_install_deps() {
  local missing
  missing=$(sir_missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing missing Debian packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: need root or sudo to install: $missing" >&2; return 1; fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >/dev/null
  # shellcheck disable=SC2086
  $sudo apt-get install -y -qq $missing >/dev/null
}

# sir_configure_build PRESET [TARGET [CMAKE-ARGUMENT...]]: configures the preset's build folder
# with the arguments and builds TARGET ("" or none: everything), with CMAKE_BUILD_PARALLEL_LEVEL
# jobs when that is set, else one a core.
sir_configure_build() {
  local preset="${1:-release}" target="${2:-}"
  shift $(($# < 2 ? $# : 2))
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" ${target:+--target "$target"}
}

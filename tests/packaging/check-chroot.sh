#!/usr/bin/env bash
# Tries the game where nothing of this machine is installed: a clean Debian chroot of the host's
# release, made by debootstrap (minbase).
#   deb  CPACK BUILD_DIR SOURCE_DIR  makes the .deb from the build tree, installs it with apt-get as
#        docs/install.md says, plays the installed demo (a level won, headless) as a user without
#        rights on the default store, then removes the package and checks nothing of it is left.
#   play BUILD_DIR SOURCE_DIR        puts the source tree's files in (those git knows, as a fresh
#        clone has them) and runs ./play there: it must install only the game's packages, build
#        only the game and play the demo; a second ./play installs nothing.
# The base system is made once per build folder (packaging-cache/) and unpacked afresh for every
# run; apt's downloads are kept there too. Exits 77 (skipped) when not root, without debootstrap,
# or when the Debian mirror cannot be reached.
set -euo pipefail
mode=$1
shift
case $mode in
  deb) cpack=$1 build=$2 src=$3 ;;
  play) build=$1 src=$2 ;;
  *) echo "usage: check-chroot.sh deb CPACK BUILD_DIR SOURCE_DIR | play BUILD_DIR SOURCE_DIR" >&2; exit 2 ;;
esac
skip() { echo "skipped: $*"; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $suite ]] || skip "/etc/os-release names no Debian release"
mirror=${SIR_DEBIAN_MIRROR:-http://deb.debian.org/debian}
host=${mirror#*://}
host=${host%%/*}
timeout 15 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null || skip "the mirror $host cannot be reached"

cache=$build/packaging-cache
mkdir -p "$cache/apt-$mode"
tmp=$(mktemp -d)
root=$tmp/root
cleanup() {
  for m in "$root/var/cache/apt/archives" "$root/proc"; do
    if mountpoint -q "$m" 2>/dev/null; then umount -l "$m"; fi
  done
  rm -rf --one-file-system "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The base system, made once (one run at a time makes it).
base=$cache/$suite-minbase.tar
(
  flock 9
  if [[ ! -f $base ]]; then
    echo "debootstrap $suite from $mirror (once per build folder)"
    debootstrap --variant=minbase "$suite" "$tmp/base" "$mirror" >"$tmp/debootstrap.log" 2>&1 ||
      { tail -n 20 "$tmp/debootstrap.log" >&2; exit 1; }
    tar -C "$tmp/base" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf --one-file-system "$tmp/base"
  fi
) 9>"$cache/lock"

mkdir "$root"
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount --bind "$cache/apt-$mode" "$root/var/cache/apt/archives"
# A root shell in the chroot with a plain environment; apt is told not to clean its downloads.
in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
    HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive CMAKE_BUILD_PARALLEL_LEVEL=3 bash -c "$1"
}
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/90keep"
installed() { in_root "dpkg-query -W -f='\${Status}' $1 2>/dev/null | grep -q 'install ok installed'"; }
# Packages only the tests need: none of them may come with the game. (Python may: some of the
# game's build dependencies bring it.)
test_only=(libgtest-dev libgmock-dev libbenchmark-dev default-jdk-headless openjdk-17-jdk-headless
  lintian debootstrap xvfb)

if [[ $mode == deb ]]; then
  "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; exit 1; }
  cp "$tmp"/deb/sayitright_*.deb "$root/tmp/"
  in_root 'apt-get update -qq && cd /tmp && apt-get install -y -qq ./sayitright_*.deb' >"$tmp/install.log" 2>&1 ||
    { tail -n 20 "$tmp/install.log" >&2; exit 1; }
  for p in "${test_only[@]}"; do ! installed "$p" || fail "installing the game brought $p"; done
  in_root 'useradd -m player'
  status=0
  in_root 'runuser -u player -- env HOME=/home/player sayitright --headless --script /usr/share/doc/sayitright/examples/demo.txt' \
    >"$tmp/demo.log" 2>&1 || status=$?
  [[ $status -eq 0 ]] || fail "the installed demo exited $status: $(tail -n 5 "$tmp/demo.log")"
  grep -q 'event completed_level_1' "$tmp/demo.log" || fail "the installed demo did not complete level 1"
  [[ -f $root/home/player/.local/share/sayitright/prefs.db ]] || fail "no store in the player's ~/.local/share/sayitright/"
  in_root 'apt-get remove -y -qq sayitright' >"$tmp/remove.log" 2>&1 || fail "apt-get remove: $(tail -n 5 "$tmp/remove.log")"
  for path in /usr/games/sayitright /usr/share/games/sayitright /usr/share/doc/sayitright; do
    [[ ! -e $root$path ]] || fail "$path is left after apt-get remove"
  done
  [[ -f $root/home/player/.local/share/sayitright/prefs.db ]] || fail "apt-get remove took the player's store"
else
  mkdir "$root/root/sayitright"
  if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard |
      tar --null --ignore-failed-read -T - -cf -) 2>/dev/null | tar -C "$root/root/sayitright" -xf -
  else
    tar -C "$src" --exclude='./build*' -cf - . | tar -C "$root/root/sayitright" -xf -
  fi
  status=0
  in_root 'cd /root/sayitright && ./play --headless --script tests/scenarios/demo.txt --prefs /tmp/demo.db' \
    >"$tmp/play.log" 2>&1 || status=$?
  [[ $status -eq 0 ]] || fail "./play exited $status: $(tail -n 20 "$tmp/play.log")"
  grep -q 'event completed_level_1' "$tmp/play.log" || fail "./play's demo did not complete level 1"
  for p in "${test_only[@]}"; do ! installed "$p" || fail "./play installed $p"; done
  grep -qx 'BUILD_TESTING:BOOL=OFF' "$root/root/sayitright/build/CMakeCache.txt" || fail "./play configured the tests"
  built=$(cd "$root/root/sayitright/build" && ls -d test_* bench_* 2>/dev/null | head -n 3 || true)
  [[ -z $built ]] || fail "./play built $built"
  status=0
  in_root 'cd /root/sayitright && ./play --headless --script tests/scenarios/demo.txt --prefs /tmp/demo2.db' \
    >"$tmp/again.log" 2>&1 || status=$?
  [[ $status -eq 0 ]] || fail "a second ./play exited $status: $(tail -n 5 "$tmp/again.log")"
  ! grep -q 'Installing missing' "$tmp/again.log" || fail "a second ./play installed: $(grep 'Installing missing' "$tmp/again.log")"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "chroot ($suite) $mode ok"

#!/usr/bin/env bash
# Builds the .deb from the build tree into a temporary folder and checks its control data, its
# contents, the hardening of the binary it ships, and what lintian says of it. Exits 77
# (skipped) where dpkg-deb is missing, or after every other check passed where lintian is.
# Usage: check-deb.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 src=$3 version=$4
if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb not found: skipping the .deb check"
  exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log" >&2; exit 1; }
debs=("$tmp"/sayitright_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "FAIL: cpack made no single sayitright_*.deb: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)

field() { dpkg-deb -f "$deb" "$1"; }
while IFS='|' read -r name want; do
  got=$(field "$name")
  [[ $got == "$want" ]] || fail "$name is \"$got\", want \"$want\""
done <<FIELDS
Package|sayitright
Version|$version-1
Section|games
Priority|optional
Maintainer|Say It Right developers <dev@sayitright.invalid>
Homepage|https://games.sayitright.example/
Architecture|$arch
FIELDS
[[ $(basename "$deb") == sayitright_${version}-1_$arch.deb ]] || fail "file name $(basename "$deb")"

# Dependencies: the fonts by name; the shared libraries' packages when dpkg-shlibdeps made them.
depends=$(field Depends)
has_dep() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
for pkg in fonts-noto-core fonts-noto-cjk; do has_dep "$pkg" || fail "Depends lacks $pkg: $depends"; done
dpkg-deb -x "$deb" "$tmp/root"
bin="$tmp/root/usr/games/sayitright"
# Every shared library the packaged binary links directly (its NEEDED entries) must come from a
# package it depends on; what those libraries need in turn their own packages bring. Libraries
# no package owns here are left to dpkg-shlibdeps.
if command -v dpkg-shlibdeps >/dev/null && command -v ldd >/dev/null && command -v objdump >/dev/null; then
  ldd "$bin" >"$tmp/ldd" || fail "ldd failed on the packaged binary"
  ! grep -q 'not found' "$tmp/ldd" || fail "libraries not found: $(grep 'not found' "$tmp/ldd")"
  for soname in $(objdump -p "$bin" | awk '$1 == "NEEDED" {print $2}'); do
    lib=$(awk -v n="$soname" '$1 == n && $3 ~ /^\// {print $3}' "$tmp/ldd")
    [[ -n $lib ]] || continue
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(realpath "$lib")" 2>/dev/null || true)
    [[ -n $owner ]] || continue
    pkg=${owner%%:*}
    has_dep "$pkg" || fail "the binary links $lib from $pkg, which Depends lacks: $depends"
  done
fi
description=$(field Description)
[[ $(head -n 1 <<<"$description") == *quiz* && $(wc -l <<<"$description") -gt 2 ]] ||
  fail "Description has no summary and long text: $description"

# Contents: under /usr, owned by root, the game in /usr/games, the data folder without its notes
# in /usr/share/games, the documents in /usr/share/doc, no fonts.
dpkg-deb -c "$deb" >"$tmp/contents"
for path in ./usr/games/sayitright ./usr/lib/games/sayitright/sayitright-media.so \
  ./usr/share/applications/com.sayitright.game.desktop \
  ./usr/share/icons/hicolor/scalable/apps/com.sayitright.game.svg \
  ./usr/share/metainfo/com.sayitright.game.metainfo.xml ./usr/share/man/man6/sayitright.6.gz \
  ./usr/share/doc/sayitright/copyright ./usr/share/doc/sayitright/changelog.Debian.gz \
  ./usr/share/games/sayitright/builds/main.json; do
  grep -q " $path\$" "$tmp/contents" || fail "not in the package: $path"
done
want_data=$(cd "$src/data" && find . -type f ! -name '*.md' | wc -l)
got_data=$(grep -c '^-.* \./usr/share/games/sayitright/' "$tmp/contents" || true)
[[ $got_data -eq $want_data ]] || fail "the package has $got_data data files, data/ has $want_data"
not_root=$(awk '$2 != "root/root"' "$tmp/contents" | head -n 3)
[[ -z $not_root ]] || fail "entries not owned by root: $not_root"
outside=$(awk '{print $NF}' "$tmp/contents" | grep -v -e '^\./$' -e '^\./usr/' | head -n 3 || true)
[[ -z $outside ]] || fail "entries outside /usr: $outside"
! grep -qE '\.(ttf|otf|ttc)$' "$tmp/contents" || fail "the package carries font files"
! grep -q ' \./usr/bin/' "$tmp/contents" || fail "a game's binary belongs in /usr/games, not /usr/bin"

# The changelog's first entry is this package's version, and the copyright file is in the
# machine-readable format.
if command -v dpkg-parsechangelog >/dev/null; then
  gzip -dc "$tmp/root/usr/share/doc/sayitright/changelog.Debian.gz" >"$tmp/changelog"
  got=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)
  [[ $got == "$version-1" ]] || fail "changelog.Debian.gz's first entry is $got, the package $version-1"
fi
head -n 1 "$tmp/root/usr/share/doc/sayitright/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"

# The binary is hardened as Debian's own are, and carries no path of the machine that built it:
# it finds its data from where it is installed.
if command -v readelf >/dev/null; then
  readelf -hW "$bin" | grep -q 'Type: *DYN' || fail "the binary is not position independent (PIE)"
  readelf -lW "$bin" | grep -q GNU_RELRO || fail "the binary has no RELRO segment"
  readelf -dW "$bin" | grep -qE 'BIND_NOW|FLAGS_1.*NOW' || fail "the binary does not bind now (-z now)"
  readelf -sW --dyn-syms "$bin" >"$tmp/symbols"
  grep -q __stack_chk_fail "$tmp/symbols" || fail "the binary has no stack protector"
  grep -qE '__[a-z]+_chk' <(grep -v __stack_chk_fail "$tmp/symbols") || fail "the binary has no FORTIFY checks"
  ! readelf -SW "$bin" | grep -q '\.comment' || fail "the binary keeps its .comment section"
fi
for path in "$(realpath "$src")" "$(realpath "$build")"; do
  ! grep -qaF "$path" "$bin" || fail "the binary holds the path $path"
done

if ! command -v lintian >/dev/null; then
  if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "lintian not found: the package's other checks passed; lintian's skipped"
  exit 77
fi
# Lintian, pedantic and with the informational tags: nothing but the overridden notes, which
# docs/install.md explains.
lintian --pedantic --display-info --display-experimental "$deb" >"$tmp/lintian.log" 2>&1 || true
grep -v -e '^running with root privileges' -e '^N: ' "$tmp/lintian.log" >"$tmp/lintian.tags" || true
[[ ! -s $tmp/lintian.tags ]] || fail "lintian: $(cat "$tmp/lintian.tags")"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$deb") ok: $(wc -l <"$tmp/contents") entries, lintian clean; Depends: $depends"

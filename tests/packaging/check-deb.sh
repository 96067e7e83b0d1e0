#!/usr/bin/env bash
# Builds the .deb from the build tree into a temporary folder and checks its control data and
# contents with dpkg-deb. Exits 77 (skipped) where dpkg-deb is missing.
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

field() { dpkg-deb -f "$deb" "$1"; }
while IFS='|' read -r name want; do
  got=$(field "$name")
  [[ $got == "$want" ]] || fail "$name is \"$got\", want \"$want\""
done <<FIELDS
Package|sayitright
Version|$version
Section|games
Maintainer|Say It Right team
Architecture|$(dpkg --print-architecture)
FIELDS
[[ $(basename "$deb") == sayitright_${version}_$(dpkg --print-architecture).deb ]] || fail "file name $(basename "$deb")"

# Dependencies: the fonts by name; the shared libraries' packages when dpkg-shlibdeps made them.
depends=$(field Depends)
has_dep() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
for pkg in fonts-noto-core fonts-noto-cjk; do has_dep "$pkg" || fail "Depends lacks $pkg: $depends"; done
# Every shared library the packaged binary links directly (its NEEDED entries) must come from a
# package it depends on; what those libraries need in turn their own packages bring. Libraries
# no package owns here are left to dpkg-shlibdeps.
if command -v dpkg-shlibdeps >/dev/null && command -v ldd >/dev/null && command -v objdump >/dev/null; then
  dpkg-deb -x "$deb" "$tmp/root"
  bin="$tmp/root/usr/bin/sayitright"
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

# Contents: under /usr, owned by root, the whole data folder, no fonts.
dpkg-deb -c "$deb" >"$tmp/contents"
for path in ./usr/bin/sayitright ./usr/share/applications/sayitright.desktop \
  ./usr/share/icons/hicolor/scalable/apps/sayitright.svg \
  ./usr/share/metainfo/com.sayitright.game.metainfo.xml ./usr/share/man/man6/sayitright.6.gz \
  ./usr/share/sayitright/data/builds/main.json; do
  grep -q " $path\$" "$tmp/contents" || fail "not in the package: $path"
done
want_data=$(cd "$src/data" && find . -type f | wc -l)
got_data=$(grep -c '^-.* \./usr/share/sayitright/data/' "$tmp/contents" || true)
[[ $got_data -eq $want_data ]] || fail "the package has $got_data data files, data/ has $want_data"
not_root=$(awk '$2 != "root/root"' "$tmp/contents" | head -n 3)
[[ -z $not_root ]] || fail "entries not owned by root: $not_root"
outside=$(awk '{print $NF}' "$tmp/contents" | grep -v -e '^\./$' -e '^\./usr/' | head -n 3 || true)
[[ -z $outside ]] || fail "entries outside /usr: $outside"
! grep -qE '\.(ttf|otf|ttc)$' "$tmp/contents" || fail "the package carries font files"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$(basename "$deb") ok: $(wc -l <"$tmp/contents") entries; Depends: $depends"

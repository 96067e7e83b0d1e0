#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the layout, the
# desktop entry, metadata and man page, and that the installed binary runs on the installed
# data after the whole prefix has been moved (it finds its data from its own path), and says
# where it looked when there is none.
# Usage: check-install.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cmake=$1 build=$2 src=$3 version=$4

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; exit 1; }

id=com.sayitright.game
bin=games/sayitright
module=lib/games/sayitright/sayitright-media.so
gamedata=share/games/sayitright
desktop=share/applications/$id.desktop
icon=share/icons/hicolor/scalable/apps/$id.svg
metainfo=share/metainfo/$id.metainfo.xml
man=share/man/man6/sayitright.6.gz
doc=share/doc/sayitright
for f in "$bin" "$module" "$desktop" "$icon" "$metainfo" "$man" "$doc/copyright" "$doc/changelog.Debian.gz" \
  "$doc/examples/demo.txt"; do
  [[ -f $prefix/$f ]] || fail "not installed: $f"
done
[[ -x $prefix/$bin ]] || fail "$bin is not executable"
# SDL and its text, image and sound libraries are the media module's: a headless run maps none.
if command -v readelf >/dev/null; then
  sdl=$(readelf -dW "$prefix/$bin" | grep -E 'NEEDED.*(SDL|fontconfig|freetype)' || true)
  [[ -z $sdl ]] || fail "$bin links what only its media module needs: $sdl"
  readelf -dW "$prefix/$module" | grep -q 'NEEDED.*libSDL2-2' || fail "$module does not link SDL"
fi

# The whole data folder byte for byte, less its notes for designers (documentation belongs in
# share/doc), and no fonts of our own (they come from Debian).
diff -r -x '*.md' "$src/data" "$prefix/$gamedata" >"$tmp/data.diff" ||
  fail "$gamedata differs from data/: $(head -n 5 "$tmp/data.diff")"
notes=$(find "$prefix/$gamedata" -name '*.md' | head -n 3)
[[ -z $notes ]] || fail "notes in the data folder: $notes"
cmp -s "$src/tests/scenarios/demo.txt" "$prefix/$doc/examples/demo.txt" || fail "$doc/examples/demo.txt is not tests/scenarios/demo.txt"
cmp -s "$src/data/sprites/app_icon.svg" "$prefix/$icon" || fail "$icon is not data/sprites/app_icon.svg"
fonts=$(find "$prefix" \( -name '*.ttf' -o -name '*.otf' -o -name '*.ttc' \) | head -n 3)
[[ -z $fonts ]] || fail "font files installed: $fonts"

# Desktop entry: the keys menus and launchers read.
entry_value() { sed -n "s/^$1=//p" "$prefix/$desktop" | head -n 1; }
while read -r key want; do
  got=$(entry_value "$key")
  [[ $got == "$want" ]] || fail "$desktop: $key is \"$got\", want \"$want\""
done <<'KEYS'
Type Application
Name Say It Right
Exec sayitright
Icon com.sayitright.game
Categories Game;
KEYS
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/$desktop" >"$tmp/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$tmp/desktop.log")"
fi

# Metadata: well-formed, this version, pointing at the desktop entry.
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/$metainfo" >"$tmp/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$tmp/appstream.log")"
elif command -v xmllint >/dev/null; then
  xmllint --noout "$prefix/$metainfo" 2>"$tmp/xml.log" || fail "$metainfo: $(cat "$tmp/xml.log")"
fi
grep -q "<release version=\"$version\"" "$prefix/$metainfo" || fail "$metainfo: no release $version"
# One id everywhere: the metadata's id, the desktop entry it launches (that file's name) and the
# icon the entry names.
grep -q "<id>$id</id>" "$prefix/$metainfo" || fail "$metainfo: its id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/$metainfo" ||
  fail "$metainfo: does not launch $id.desktop"
for tag in '<url type="homepage">https://' '<screenshot type="default">' '<image>https://'; do
  grep -qF "$tag" "$prefix/$metainfo" || fail "$metainfo: no $tag"
done

# Man page: compressed, renders without warnings, carries the version.
page=$tmp/sayitright.6
gzip -dc "$prefix/$man" >"$page" 2>/dev/null || fail "$man is not gzip data"
if command -v groff >/dev/null; then
  groff -man -Tutf8 -ww -z "$page" 2>"$tmp/groff.log" || fail "$man: groff failed"
  if [[ -s $tmp/groff.log ]]; then fail "$man: groff warns: $(head -n 5 "$tmp/groff.log")"; fi
fi
grep -q "sayitright $version" "$page" || fail "$man: no version $version"
# The page's word on the headless culture and the window's file, as the game has them.
grep -qF 'Default:
.B en\-US
headless' "$page" || fail "$man: --locale does not give en-US as the headless default"
grep -q 'window\.json' "$page" || fail "$man: does not mention window.json"

# The checks below need the real command line: a tree whose main is still a placeholder
# (--version prints nothing) stops here as skipped.
shown=$("$prefix/$bin" --version 2>&1 || true)
if [[ -z $shown ]]; then
  if [[ $failures -gt 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "layout ok; binary checks skipped: sayitright --version prints nothing"
  exit 77
fi
[[ $shown == "sayitright $version" ]] || fail "sayitright --version prints \"$shown\", want \"sayitright $version\""

# The man page has an entry for every flag the binary accepts (a flag added to the command line
# and not to the page fails here). Entries are the lines right after .TP; roff writes each
# hyphen of a flag as \-.
flags=$("$prefix/$bin" --help | grep -o -- '--[a-z][a-z-]*' | sort -u || true)
[[ -n $flags ]] || fail "sayitright --help lists no flags"
awk 'previous == ".TP" {print} {previous = $0}' "$page" >"$tmp/entries"
for flag in $flags; do
  pattern="(^|[ \"])$(sed 's/-/\\\\-/g' <<<"$flag")([ \"]|\$)"
  grep -qE -- "$pattern" "$tmp/entries" || fail "$man has no entry for $flag"
done

# Run from a moved prefix, on a build list only the installed data has: a binary reading the
# source tree's data instead would not find it (exit 2).
mv "$prefix" "$tmp/moved"
prefix=$tmp/moved
printf '{"scenes": ["Boot"]}\n' >"$prefix/$gamedata/builds/installed-check.json"
mkdir -p "$tmp/home"
status=0
# Its screenshot draws through the media module it finds from its own folder.
printf 'frames 1\nexpect scene Boot\nscreenshot %s\nquit\n' "$tmp/installed.png" |
  HOME=$tmp/home XDG_DATA_HOME= "$prefix/$bin" --headless --build installed-check \
    --prefs "$tmp/home/prefs.db" --script - >"$tmp/run.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "installed binary exited $status on the installed data: $(tail -n 5 "$tmp/run.log")"
[[ -s $tmp/installed.png ]] || fail "the installed binary's screenshot was not written: $(tail -n 5 "$tmp/run.log")"

# The installed demo plays a level on the installed data.
status=0
HOME=$tmp/home "$prefix/$bin" --headless --script "$prefix/$doc/examples/demo.txt" --prefs "$tmp/home/demo.db" \
  >"$tmp/demo.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "the installed demo exited $status: $(tail -n 5 "$tmp/demo.log")"
grep -q 'event completed_level_1' "$tmp/demo.log" || fail "the installed demo did not complete level 1"

# A binary with no data beside it names the places it looked and exits 2: it has no build
# tree's path to fall back on.
mkdir "$tmp/lonely"
cp "$prefix/$bin" "$tmp/lonely/sayitright"
status=0
"$tmp/lonely/sayitright" --headless --script - </dev/null >"$tmp/lonely.log" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a binary without data exited $status, want 2: $(cat "$tmp/lonely.log")"
grep -qF "$tmp/lonely/data" "$tmp/lonely.log" || fail "a binary without data does not say where it looked: $(cat "$tmp/lonely.log")"

# A binary with its data but without its media module plays headless, and a screenshot says
# where it looked for the module instead of drawing.
mkdir "$tmp/nomodule"
cp "$prefix/$bin" "$tmp/nomodule/sayitright"
ln -s "$prefix/$gamedata" "$tmp/nomodule/data"
status=0
printf 'frames 1\nscreenshot %s\nquit\n' "$tmp/nomodule/shot.png" |
  "$tmp/nomodule/sayitright" --headless --prefs "$tmp/nomodule/prefs.db" --script - >"$tmp/nomodule.log" 2>&1 || status=$?
[[ $status -ne 0 && ! -e $tmp/nomodule/shot.png ]] || fail "a screenshot without the media module exited $status"
grep -qF "the media module is missing (looked for $tmp/nomodule/sayitright-media.so" "$tmp/nomodule.log" ||
  fail "a screenshot without the media module does not say where it looked: $(tail -n 3 "$tmp/nomodule.log")"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install layout ok: $(find "$prefix" -type f | wc -l) files"

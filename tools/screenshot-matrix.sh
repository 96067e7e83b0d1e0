#!/usr/bin/env bash
# Takes the screenshot matrix: for each of the eleven languages the home view, a typed question,
# the answers and both result panels, on a few levels. Writes one contact sheet per view
# (docs/images/matrix-VIEW.jpg) and a few full pictures at half size (docs/images/matrix/). Then
# the same views of levels 1 and 20 with text at 150 % and high contrast, one sheet each
# (docs/images/matrix-access-VIEW.jpg), and the moments between the views (the splash at its
# peak, the picker, a win's confetti and coins a few frames apart, the finale:
# docs/images/matrix-moments.jpg).
# Needs build/sayitright and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/sayitright
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out=$tmp/shots
mkdir -p "$out"
langs=(en vi ja pt zh fr de ar es ru ko)
levels=(1 10 20 36)

shoot() {  # shoot LANG_NUMBER LEVEL [TAG SETPREF-LINES]
  local n=$1 level=$2 code=${langs[$(($1 - 1))]}${3:-} extra=${4:-}
  local right
  right=$(python3 -c "import json;print(json.load(open('data/content/answers.json'))['levels']['$level'][0])")
  local wrong=$((3 - right))
  cat >"$tmp/s.txt" <<SCRIPT
$extra
setpref int CurrentLanguage $n
services loaded now
services level $level
waitfor 5 scene Level$level
frames 2
screenshot $out/L${level}-$code-home.png
tap Canvas/HomeUI/Play
wait 1.2
screenshot $out/L${level}-$code-typing.png
waitfor 20 active Canvas/GameUIC/2 1
frames 2
screenshot $out/L${level}-$code-answers.png
tap Canvas/GameUIC/$wrong
waitfor 10 active LvCandLvF/LevelFailed 1
wait 0.5
screenshot $out/L${level}-$code-failed.png
quit
SCRIPT
  "$bin" --headless --script "$tmp/s.txt" --prefs "$tmp/p-$code-$level.db" >/dev/null
  if [[ $level == 10 ]]; then  # one question: a right answer wins at once
    sed -e "s/tap Canvas\/GameUIC\/$wrong/tap Canvas\/GameUIC\/$right/" \
        -e 's/LvCandLvF\/LevelFailed 1/LvCandLvF\/LevelComplete 1/' \
        -e "s/-failed.png/-complete.png/" "$tmp/s.txt" >"$tmp/w.txt"
    sed -i '/-home.png\|-typing.png\|-answers.png/d' "$tmp/w.txt"
    "$bin" --headless --script "$tmp/w.txt" --prefs "$tmp/w-$code.db" >/dev/null
  fi
}

# The moments between the views, in English and one more language each.
shoot_moments() {
  cat >"$tmp/m.txt" <<SCRIPT
wait 1.0
screenshot $out/M01-splash.png
services loaded now
services level 1
waitfor 5 scene Level1
frames 2
tap Canvas/HomeUI/Language
wait 0.6
screenshot $out/M02-picker.png
tap LanguagesPop/Card/Close
wait 0.4
tap Canvas/HomeUI/Play
waitfor 20 active Canvas/GameUIC/2 1
tap Canvas/GameUIC/2
frames 1
waitfor 20 interactable Canvas/GameUIC/2 1
tap Canvas/GameUIC/2
waitfor 10 active LvCandLvF/LevelComplete 1
wait 0.3
screenshot $out/M03-confetti.png
wait 0.4
screenshot $out/M04-confetti.png
wait 0.4
screenshot $out/M05-confetti.png
tap LvCandLvF/LevelComplete/Card/AllBTNDisable/Claim
wait 0.35
screenshot $out/M06-coins.png
wait 0.35
screenshot $out/M07-coins.png
quit
SCRIPT
  "$bin" --headless --script "$tmp/m.txt" --prefs "$tmp/m.db" >/dev/null
  for n in 6 3; do
    cat >"$tmp/e.txt" <<SCRIPT
setpref int CurrentLanguage $n
services loaded now
frames 2
wait 1
screenshot $out/M1$n-finale.png
wait 0.8
screenshot $out/M2$n-finale.png
quit
SCRIPT
    "$bin" --headless --scene EndGame --script "$tmp/e.txt" --prefs "$tmp/e-$n.db" >/dev/null
  done
}

access=$'setpref int A11yTextSize 150\nsetpref int A11yHighContrast 1'
for n in $(seq 1 11); do
  for level in "${levels[@]}"; do shoot "$n" "$level"; done
  for level in 1 20; do shoot "$n" "$level" -access "$access"; done
done
for view in home typing answers failed; do
  files=$(ls "$out"/L*-*-access-"$view".png 2>/dev/null | sort -V)
  # shellcheck disable=SC2086
  montage $files -alpha off -tile 11x -geometry 216x384+6+6 -background '#2b2024' -quality 82 "docs/images/matrix-access-$view.jpg"
  rm -f $files
done
shoot_moments
# shellcheck disable=SC2046
montage $(ls "$out"/M*.png | sort -V) -alpha off -tile 11x -geometry 216x384+6+6 -background '#2b2024' -quality 82 \
  docs/images/matrix-moments.jpg
for view in home typing answers failed complete; do
  files=$(ls "$out"/L*-*-"$view".png 2>/dev/null | sort -V)
  [[ -n $files ]] || continue
  # shellcheck disable=SC2086
  montage $files -alpha off -tile 11x -geometry 216x384+6+6 -background '#2b2024' -quality 82 "docs/images/matrix-$view.jpg"
done
keep=docs/images/matrix
rm -rf "$keep"
mkdir -p "$keep"
for shot in L1-en-home L1-ar-typing L1-ja-typing L1-vi-typing L20-ko-answers L36-de-answers \
            L10-en-complete L10-zh-complete L1-en-failed L1-ar-failed; do
  convert "$out/$shot.png" -alpha off -resize 50% -quality 85 "$keep/$shot.jpg"
done
echo "took $(ls "$out" | wc -l) screenshots; contact sheets in docs/images/matrix-*.jpg, a selection in $keep"

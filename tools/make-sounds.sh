#!/usr/bin/env bash
# Synthesises every sound of the game into data/sounds/ with sox and espeak-ng.
# Output is deterministic: sox runs in repeatable mode (-R, fixed noise seed).
# Usage: tools/make-sounds.sh [OUT_DIR]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/data/sounds}"
RATE=22050
MUSIC_RATE=44100

need_tools() {
  local missing=()
  command -v sox >/dev/null || missing+=(sox libsox-fmt-base)
  command -v espeak-ng >/dev/null || missing+=(espeak-ng)
  if ((${#missing[@]})); then
    echo "make-sounds: installing ${missing[*]}"
    apt-get update -qq && apt-get install -y -qq "${missing[@]}"
  fi
  if ! sox -h 2>/dev/null | grep -q 'vorbis'; then
    apt-get install -y -qq libsox-fmt-base
  fi
}

need_tools
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

SOX=(sox -R -V1)

# gen FILE DUR SYNTH-ARGS... [effects]: a mono clip from nothing.
gen() {
  local file=$1
  shift
  "${SOX[@]}" -r "$RATE" -c 1 -n -b 16 "$file" "$@"
}

# finish IN NAME: mono 16-bit at the game's rate, trimmed of silence, normalised to -3 dBFS.
finish() {
  "${SOX[@]}" "$1" -r "$RATE" -c 1 -b 16 "$OUT/$2" \
    silence 1 0.001 0.1% reverse silence 1 0.001 0.1% fade t 0.01 reverse fade t 0.002 norm -3
}

# finish_tail IN NAME: like finish, but keeps the ringing tail a jingle fades out with.
finish_tail() {
  "${SOX[@]}" "$1" -r "$RATE" -c 1 -b 16 "$OUT/$2" silence 1 0.001 0.1% fade t 0.002 norm -3
}

# place IN OUT DELAY: the clip moved later by DELAY seconds.
place() { "${SOX[@]}" "$1" "$2" pad "$3"; }

# mix OUT IN...: sum clips at full level (callers keep the parts quiet enough).
mix() {
  local out=$1
  shift
  local args=()
  for f in "$@"; do args+=(-v 1 "$f"); done
  if (($# == 1)); then cp "$1" "$out"; else "${SOX[@]}" -m "${args[@]}" "$out"; fi
}

# bell FILE SEMITONES DUR [VOLUME]: a soft bell, three sine partials with a quick decay.
bell() {
  local f=$1 n=$2 d=$3 v=${4:-0.5}
  "${SOX[@]}" -r "$RATE" -c 3 -n -b 16 "$f" synth "$d" sine "%$n" sine "%$((n + 12))" sine "%$((n + 19))" \
    remix 1v0.6,2v0.25,3v0.1 fade l 0.004 "$d" "$(echo "$d * 0.95" | bc -l)" vol "$v"
}

# pluck FILE SEMITONES DUR [VOLUME]: a plucked string.
pluck() {
  local f=$1 n=$2 d=$3 v=${4:-0.5}
  # sox plucks only at 44.1 kHz and up; the output side resamples.
  "${SOX[@]}" -r 44100 -c 1 -n -r "$RATE" -b 16 "$f" synth "$d" pluck "%$n" \
    fade l 0.002 "$d" "$(echo "$d * 0.9" | bc -l)" lowpass 6000 vol "$v"
}

# sequence OUT KIND "START SEMITONES DUR VOLUME"...: notes of one kind laid on a timeline.
sequence() {
  local out=$1 kind=$2
  shift 2
  local parts=() i=0
  for note in "$@"; do
    read -r start n d v <<<"$note"
    "$kind" "$TMP/n$i.wav" "$n" "$d" "$v"
    place "$TMP/n$i.wav" "$TMP/p$i.wav" "$start"
    parts+=("$TMP/p$i.wav")
    i=$((i + 1))
  done
  mix "$out" "${parts[@]}"
  rm -f "$TMP"/n*.wav "$TMP"/p*.wav
}

# ------------------------------------------------------------------ interface clicks
gen "$TMP/tap.wav" synth 0.06 sine 1150-720 fade p 0.002 0.06 0.05
finish "$TMP/tap.wav" tap.wav

gen "$TMP/back.wav" synth 0.08 sine 640-400 fade p 0.002 0.08 0.07
finish "$TMP/back.wav" back.wav

# Noise bands stepping up or down in pitch read as an airy whoosh.
whoosh_bands() {
  local out=$1 seg=$2
  shift 2
  local parts=() i=0
  for centre in "$@"; do
    gen "$TMP/w$i.wav" synth "$seg" pinknoise band "$centre" "$((centre / 2))"
    parts+=("$TMP/w$i.wav")
    i=$((i + 1))
  done
  "${SOX[@]}" "${parts[@]}" "$out" splice -q
  rm -f "$TMP"/w*.wav
}

whoosh_bands "$TMP/rise.wav" 0.085 400 550 750 1000 1350 1800
"${SOX[@]}" "$TMP/rise.wav" "$TMP/rise_env.wav" fade q 0.25 0 0.12
gen "$TMP/glide.wav" synth 0.45 sine 320-1150 fade q 0.2 0.45 0.15 vol 0.25
mix "$TMP/retry.wav" "$TMP/rise_env.wav" "$TMP/glide.wav"
finish "$TMP/retry.wav" retry.wav

whoosh_bands "$TMP/fall.wav" 0.06 2200 1700 1300 1000 760 580
"${SOX[@]}" "$TMP/fall.wav" "$TMP/whoosh.wav" fade q 0.08 0 0.16
finish "$TMP/whoosh.wav" whoosh.wav

gen "$TMP/pop_noise.wav" synth 0.09 whitenoise highpass 1800 fade l 0 0.09 0.085 vol 0.5
gen "$TMP/pop_blip.wav" synth 0.07 sine 420-1400 fade l 0.001 0.07 0.06 vol 0.7
mix "$TMP/confetti.wav" "$TMP/pop_noise.wav" "$TMP/pop_blip.wav"
finish "$TMP/confetti.wav" confetti.wav

# ------------------------------------------------------------------ jingles (semitones from A440)
sequence "$TMP/clear_pluck.wav" pluck \
  "0 3 0.5 0.45" "0.16 7 0.5 0.45" "0.32 10 0.5 0.45" "0.5 15 0.7 0.45" \
  "0.9 3 1.1 0.35" "0.9 7 1.1 0.35" "0.9 10 1.1 0.35" "0.9 15 1.1 0.35"
sequence "$TMP/clear_bell.wav" bell "0.5 15 0.6 0.3" "0.9 22 1.1 0.25"
mix "$TMP/level_clear.wav" "$TMP/clear_pluck.wav" "$TMP/clear_bell.wav"
"${SOX[@]}" "$TMP/level_clear.wav" "$TMP/level_clear2.wav" pad 0 0.2 trim 0 2.0 fade t 0 2.0 0.3
finish_tail "$TMP/level_clear2.wav" level_clear.wav

sequence "$TMP/failed.wav" bell "0 -2 0.5 0.45" "0.32 -5 0.5 0.45" "0.64 -9 0.86 0.45" "0.64 -14 0.86 0.3"
"${SOX[@]}" "$TMP/failed.wav" "$TMP/failed2.wav" tremolo 5 12 pad 0 0.1 trim 0 1.5 fade t 0 1.5 0.25
finish_tail "$TMP/failed2.wav" level_failed.wav

gen "$TMP/coin_a.wav" synth 0.07 square %14 vol 0.25 lowpass 5000
gen "$TMP/coin_b.wav" synth 0.36 square %19 fade l 0 0.36 0.34 vol 0.25 lowpass 5000
bell "$TMP/coin_bell.wav" 19 0.36 0.4
"${SOX[@]}" "$TMP/coin_bell.wav" "$TMP/coin_bell_late.wav" pad 0.07
"${SOX[@]}" "$TMP/coin_a.wav" "$TMP/coin_b.wav" "$TMP/coin_ab.wav"
mix "$TMP/coin.wav" "$TMP/coin_ab.wav" "$TMP/coin_bell_late.wav"
finish_tail "$TMP/coin.wav" coin.wav

sequence "$TMP/logo.wav" bell \
  "0 7 1.0 0.4" "0.12 11 0.95 0.38" "0.24 14 0.9 0.36" "0.36 19 0.84 0.34" "0.36 7 0.84 0.2"
"${SOX[@]}" "$TMP/logo.wav" "$TMP/logo2.wav" pad 0 0.2 trim 0 1.2 fade t 0 1.2 0.3
finish_tail "$TMP/logo2.wav" sound_logo.wav

# ------------------------------------------------------------------ babble voices
# Nonsense syllables read by espeak-ng's Esperanto voice (its spelling is phonetic),
# with varied pitch and speed; the man's voices lower, the girl's higher.
voice() {
  local name=$1 variant=$2 pitch=$3 speed=$4 shift=$5 text=$6
  espeak-ng -v "eo+$variant" -p "$pitch" -s "$speed" -a 150 -w "$TMP/raw.wav" "$text"
  "${SOX[@]}" "$TMP/raw.wav" -r "$RATE" "$TMP/voice.wav" pitch "$shift" \
    silence 1 0.01 1% reverse silence 1 0.01 1% reverse trim 0 1.15 reverse fade t 0.06 reverse
  finish "$TMP/voice.wav" "$name"
}

voice voice_man_1.wav m3 30 200 -100 "bado boli pam, bado"
voice voice_man_2.wav m1 38 220 -150 "hum babu dona mobu"
voice voice_man_3.wav m3 26 180 -80 "bolo ba, gubi"
voice voice_man_4.wav m2 34 240 -120 "dabu moba tuli bo"
voice voice_girl_1.wav f4 80 220 250 "mipa tolu ni, mimi"
voice voice_girl_2.wav f2 88 240 300 "nana pi lulu pina"
voice voice_girl_3.wav f4 92 210 200 "pimi ja, lili pu"
voice voice_girl_4.wav f3 76 250 320 "tilu mina popi la"

# ------------------------------------------------------------------ music
# 32 s at 120 bpm: C Am F G four times, soft sine chords, a low root, and a plucked
# pentatonic melody. What rings on past the end is folded onto the start, so the
# file loops with neither a click nor a gap.
MR=$MUSIC_RATE
chord() {
  local out=$1 d=$2 a=$3 b=$4 c=$5
  "${SOX[@]}" -r "$MR" -c 3 -n -b 16 "$out" synth "$d" sine "%$a" sine "%$b" sine "%$c" \
    remix 1v0.33,2v0.33,3v0.33 fade q 0.3 "$d" 0.7 tremolo 3.5 12 vol 0.22
}
bass() {
  "${SOX[@]}" -r "$MR" -c 1 -n -b 16 "$1" synth "$2" triangle "%$3" fade q 0.05 "$2" 0.8 lowpass 600 vol 0.2
}
mpluck() {
  "${SOX[@]}" -r "$MR" -c 1 -n -b 16 "$1" synth "$3" pluck "%$2" fade l 0.002 "$3" "$(echo "$3 * 0.9" | bc -l)" \
    lowpass 3500 vol "$4"
}

CHORDS=("-9 -5 -2" "-12 -9 -5" "-16 -12 -9" "-14 -10 -7")   # C Am F G, around middle C
ROOTS=(-21 -24 -28 -26)
# Melody: four beats per bar, semitones from A440 or "-" for a rest; sixteen bars.
MELODY=(
  "7 10 12 10" "7 - 3 5" "0 3 5 3" "2 - - -"
  "7 10 12 15" "14 12 10 -" "12 10 8 7" "5 - 2 -"
  "7 10 12 10" "7 - 3 5" "0 3 5 7" "10 - 7 -"
  "12 15 14 12" "10 - 7 5" "3 5 7 5" "3 - - -"
)

parts=()
for bar in $(seq 0 15); do
  start=$((bar * 2))
  k=$((bar % 4))
  read -r a b c <<<"${CHORDS[$k]}"
  chord "$TMP/c$bar.wav" 2.6 "$a" "$b" "$c"
  "${SOX[@]}" "$TMP/c$bar.wav" "$TMP/cp$bar.wav" pad "$start"
  bass "$TMP/b$bar.wav" 2.4 "${ROOTS[$k]}"
  "${SOX[@]}" "$TMP/b$bar.wav" "$TMP/bp$bar.wav" pad "$start"
  parts+=("$TMP/cp$bar.wav" "$TMP/bp$bar.wav")
  beat=0
  for n in ${MELODY[$bar]}; do
    if [[ $n != "-" ]]; then
      f="$TMP/m${bar}_$beat.wav"
      mpluck "$f" "$n" 1.2 0.32
      "${SOX[@]}" "$f" "$TMP/mp${bar}_$beat.wav" pad "$(echo "$start + $beat * 0.5" | bc -l)"
      parts+=("$TMP/mp${bar}_$beat.wav")
    fi
    beat=$((beat + 1))
  done
done
mix "$TMP/music_full.wav" "${parts[@]}"
"${SOX[@]}" "$TMP/music_full.wav" "$TMP/music_main.wav" trim 0 32
"${SOX[@]}" "$TMP/music_full.wav" "$TMP/music_tail.wav" trim 32
mix "$TMP/music_loop.wav" "$TMP/music_main.wav" "$TMP/music_tail.wav"
"${SOX[@]}" "$TMP/music_loop.wav" -r "$MR" -c 1 "$TMP/music_norm.wav" trim 0 32 norm -4
"${SOX[@]}" "$TMP/music_norm.wav" -C 5 "$OUT/music.ogg"

echo "make-sounds: wrote $(ls "$OUT" | wc -l) files to $OUT"

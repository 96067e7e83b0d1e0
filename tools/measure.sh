#!/usr/bin/env bash
# Whole-process measurements of the headless game, for docs/performance.md.
#
#   tools/measure.sh sample CSV CMD [ARG...]  runs CMD and writes "seconds,rss_kb,hwm_kb,watched_bytes"
#                                             of its process to CSV every $EVERY s (0.02); the
#                                             last column is the size of $WATCH (e.g. CMD's
#                                             output file), 0 without it. Exits with CMD's status.
#   tools/measure.sh peak CMD [ARG...]        prints "wall_s user_s sys_s peak_rss_kb" of CMD
#   tools/measure.sh speed                    one level and all 39 won: game seconds per wall second
#   tools/measure.sh start                    to the first level scene's first frame against an
#                                             empty scene's first frame
#   tools/measure.sh languages                peak RSS playing level 1 in each language, the font
#                                             files the process opens, and text layout in process
#   tools/measure.sh soak [PLAYS]             the long soak (default 1000 plays)
#   tools/measure.sh all                      speed, start, languages and soak
#
# Environment: BIN (default build/sayitright), BENCH_DIR (build, for bench_game), RUNS
# (hyperfine runs, default 20), STORE (disk: store files in $TMPDIR; tmpfs: in /dev/shm).
# The store syncs every set to its disk; on a shared, busy disk those waits change from minute
# to minute, so `speed` runs on both and says which is which.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN="${BIN:-$ROOT/build/sayitright}"
BENCH_DIR="${BENCH_DIR:-$ROOT/build}"
RUNS="${RUNS:-20}"
EVERY="${EVERY:-0.02}"
MAKE_SCRIPT="$ROOT/tests/soak/make_script.py"

die() { echo "measure: $*" >&2; exit 2; }

work_dir() {
  local base="${TMPDIR:-/tmp}"
  [[ "${STORE:-disk}" == tmpfs && -d /dev/shm ]] && base=/dev/shm
  mktemp -d "$base/sir-measure.XXXXXX"
}

need() {
  command -v "$1" >/dev/null || die "$1 is missing (apt-get install $2)"
}

# --- sampling ---------------------------------------------------------------------------

sample() {
  local csv=$1
  shift
  "$@" &
  local pid=$! start=${EPOCHREALTIME/./} now rss hwm key value rest size
  echo "seconds,rss_kb,hwm_kb,watched_bytes" >"$csv"
  while [[ -r /proc/$pid/status ]]; do
    rss=0 hwm=0
    while read -r key value rest; do
      case $key in
        VmRSS:) rss=$value ;;
        VmHWM:) hwm=$value ;;
      esac
    done 2>/dev/null <"/proc/$pid/status" || true
    size=0
    [[ -n "${WATCH:-}" && -f "$WATCH" ]] && size=$(stat -c %s "$WATCH")
    # A zombie has no memory left; its last sample would read as a drop to 0.
    now=$((${EPOCHREALTIME/./} - start))
    ((rss > 0 && hwm > 0)) && printf '%d.%06d,%s,%s,%s\n' $((now / 1000000)) $((now % 1000000)) "$rss" "$hwm" "$size" >>"$csv"
    sleep "$EVERY"
  done
  local status=0
  wait "$pid" || status=$?
  return "$status"
}

peak() {
  local out
  out=$(mktemp)
  local status=0
  /usr/bin/time -f "%e %U %S %M" -o "$out" "$@" || status=$?
  cat "$out"
  rm -f "$out"
  return "$status"
}

# --- scripted runs ------------------------------------------------------------------------

# run DIR SCRIPT [FLAG...]: one headless run on a fresh store; output in DIR/out.txt
run() {
  local dir=$1 script=$2
  shift 2
  rm -f "$dir/store.db" "$dir/store.db-wal" "$dir/store.db-shm"
  "$BIN" --headless --script "$script" --prefs "$dir/store.db" --services "$dir/services.json" "$@"
}

prepare() {
  local dir=$1
  echo '{"loaded": "now"}' >"$dir/services.json"
}

game_seconds() { sed -n 's/^time = //p' "$1" | tail -n 1; }

hyperfine_mean() {  # hyperfine_mean JSON -> "mean_s min_s"
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print(r["mean"], r["min"])' "$1"
}

speed_on() {
  local store=$1 dir
  dir=$(STORE=$store work_dir)
  prepare "$dir"
  python3 "$MAKE_SCRIPT" --plays 1 --wins-only >"$dir/one.txt"
  python3 "$MAKE_SCRIPT" --plays 39 --wins-only >"$dir/all.txt"
  local name game mean min
  for name in one all; do
    run "$dir" "$dir/$name.txt" >"$dir/out.txt" || die "the $name-level run failed (see $dir/out.txt)"
    game=$(game_seconds "$dir/out.txt")
    hyperfine -N --style none --warmup 2 --runs "$RUNS" --export-json "$dir/$name.json" \
      --prepare "rm -f $dir/store.db $dir/store.db-wal $dir/store.db-shm" \
      "$BIN --headless --script $dir/$name.txt --prefs $dir/store.db --services $dir/services.json" >/dev/null
    read -r mean min < <(hyperfine_mean "$dir/$name.json")
    python3 -c 'import sys; g,m,n=map(float,sys.argv[1:4]); print(f"{sys.argv[4]:>5} store on {sys.argv[5]:<5} {sys.argv[6]:>3} level(s): {g:8.1f} game s in {m*1000:7.1f} ms wall (min {n*1000:.1f}): {g/m:6.0f} x real time (best {g/n:.0f})")' \
      "$game" "$mean" "$min" "speed" "$store" "$([[ $name == one ]] && echo 1 || echo 39)"
  done
  rm -rf "$dir"
}

speed() {
  need hyperfine hyperfine
  speed_on disk
  speed_on tmpfs
}

start() {
  need hyperfine hyperfine
  local dir
  dir=$(work_dir)
  prepare "$dir"
  # A copy of the data folder whose build "empty" has one scene without objects.
  mkdir -p "$dir/data/builds" "$dir/data/scenes"
  local d
  for d in "$ROOT"/data/*; do
    case $(basename "$d") in builds | scenes) ;; *) ln -s "$d" "$dir/data/$(basename "$d")" ;; esac
  done
  echo '{"scenes": ["Empty"]}' >"$dir/data/builds/empty.json"
  echo '{"objects": []}' >"$dir/data/scenes/Empty.json"
  printf 'frames 1\nexpect scene Empty\n' >"$dir/empty.txt"
  # Boot's frame 0 opens Level1 at its end; frame 1 is Level1's first frame.
  printf 'frames 2\nexpect scene Level1\nexpect seen "event level_attempts_1"\n' >"$dir/level.txt"
  run "$dir" "$dir/level.txt" >/dev/null || die "the level start run failed"
  run "$dir" "$dir/empty.txt" --data "$dir/data" --build empty >/dev/null || die "the empty-scene run failed"
  local clean="rm -f $dir/store.db $dir/store.db-wal $dir/store.db-shm"
  hyperfine -N --style none --warmup 3 --runs "$RUNS" --export-json "$dir/start.json" --prepare "$clean" \
    "$BIN --headless --script $dir/empty.txt --data $dir/data --build empty --prefs $dir/store.db --services $dir/services.json" \
    "$BIN --headless --script $dir/level.txt --prefs $dir/store.db --services $dir/services.json" >/dev/null
  python3 - "$dir/start.json" <<'EOF'
import json, sys
empty, level = json.load(open(sys.argv[1]))["results"]
for name, r in (("empty scene", empty), ("first level", level)):
    print(f"start to the {name}'s first frame: mean {r['mean']*1000:.1f} ms, min {r['min']*1000:.1f} ms, "
          f"user {r['user']*1000:.1f} ms, system {r['system']*1000:.1f} ms")
print(f"ratio level/empty: mean {level['mean']/empty['mean']:.2f}, min {level['min']/empty['min']:.2f}, "
      f"cpu {(level['user']+level['system'])/(empty['user']+empty['system']):.2f}")
EOF
  rm -rf "$dir"
}

TEXT_REPORT='
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
print("  %s: labels %d, font files %d, CJK collection %s, RSS %.1f MB after (+%.1f MB for the text)" % (
    b["name"].split("/iterations")[0], b["labels"], b["font_files"], "open" if b["cjk_open"] else "not open",
    b["rss_mb"], b["rss_growth_mb"]))
'

languages() {
  local dir
  dir=$(work_dir)
  prepare "$dir"
  local have_strace=0
  command -v strace >/dev/null && have_strace=1
  local lang wall user sys kb fonts
  for lang in 1 2 3 4 5 6 7 8 9 10 11; do
    python3 "$MAKE_SCRIPT" --plays 1 --wins-only --language "$lang" >"$dir/lang.txt"
    rm -f "$dir/store.db"*
    /usr/bin/time -f "%e %U %S %M" -o "$dir/time.txt" \
      "$BIN" --headless --script "$dir/lang.txt" --prefs "$dir/store.db" --services "$dir/services.json" >"$dir/out.txt" ||
      die "language $lang: the run failed (see $dir/out.txt)"
    read -r wall user sys kb <"$dir/time.txt"
    fonts="?"
    if ((have_strace)); then
      rm -f "$dir/store.db"*
      strace -f -qq -e trace=open,openat -o "$dir/trace.txt" \
        "$BIN" --headless --script "$dir/lang.txt" --prefs "$dir/store.db" --services "$dir/services.json" >/dev/null
      fonts=$(grep -c -E '/fonts/.*\.(ttf|ttc|otf)' "$dir/trace.txt" || true)
    fi
    printf 'language %2d: peak RSS %5d.%d MB, wall %s s, font files opened %s\n' "$lang" $((kb / 1024)) $((kb % 1024 * 10 / 1024)) "$wall" "$fonts"
  done
  if [[ -x "$BENCH_DIR/bench_game" ]]; then
    echo "text laid out in process (each language in its own process):"
    for lang in 1 2 3 4 5 6 7 8 9 10 11; do
      "$BENCH_DIR/bench_game" --benchmark_filter="TextOfALevel/language:$lang/" --benchmark_format=json 2>/dev/null |
        python3 -c "$TEXT_REPORT"
    done
  else
    echo "(build the benchmarks for the in-process text figures: cmake --build --preset release --target bench_game)"
  fi
  rm -rf "$dir"
}

soak() {
  python3 "$ROOT/tests/soak/soak.py" --binary "$BIN" --plays "${1:-1000}"
}

cmd=${1:-}
[[ -n "$cmd" ]] || die "usage: tools/measure.sh sample|peak|speed|start|languages|soak|all (see the top of the file)"
shift
[[ -x "$BIN" || "$cmd" == sample || "$cmd" == peak ]] || die "no game binary at $BIN (build it, or set BIN)"
case $cmd in
  sample) (($# >= 2)) || die "usage: tools/measure.sh sample CSV CMD [ARG...]"; sample "$@" ;;
  peak) (($# >= 1)) || die "usage: tools/measure.sh peak CMD [ARG...]"; peak "$@" ;;
  speed) speed ;;
  start) start ;;
  languages) languages ;;
  soak) soak "$@" ;;
  all) echo "nproc: $(nproc)"; speed; start; languages; soak "$@" ;;
  *) die "unknown command $cmd" ;;
esac

#!/usr/bin/env bash
# Runs one fuzzer: fuzz/run.sh TARGET SECONDS [WORKERS]
# Needs `cmake --preset fuzz && cmake --build --preset fuzz --target fuzzers`. The working corpus
# lives in build-fuzz/corpus/TARGET (seeded from tests/fuzz-corpus/TARGET), findings land in
# build-fuzz/artifacts/TARGET/, the log in build-fuzz/logs/TARGET.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target=$1 seconds=$2 workers=${3:-1}
bin="$root/build-fuzz/fuzz/fuzz_$target"
corpus="$root/build-fuzz/corpus/$target"
artifacts="$root/build-fuzz/artifacts/$target"
mkdir -p "$corpus" "$artifacts" "$root/build-fuzz/logs"
cp -n "$root/tests/fuzz-corpus/$target"/* "$corpus"/ 2>/dev/null || true
dict=()
case $target in media|prefs) ;; *) dict=(-dict="$root/fuzz/json.dict") ;; esac
extra=()
case $target in
  content|template) extra=(-max_len=48000) ;;  # the level template and the content files are large
  prefs) extra=(-max_len=16384) ;;
  *) extra=(-max_len=8192) ;;
esac
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
args=(-timeout=5 -rss_limit_mb=2048 -detect_leaks=1 -max_total_time="$seconds" -print_final_stats=1
      -artifact_prefix="$artifacts/" "${dict[@]}" "${extra[@]}")
# Fork mode goes on after a finding, so one run collects them all.
args+=(-fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
exec "$bin" "${args[@]}" "$corpus" > "$root/build-fuzz/logs/$target.log" 2>&1

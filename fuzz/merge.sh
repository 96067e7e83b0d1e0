#!/usr/bin/env bash
# Keeps a fuzzer's grown corpus: fuzz/merge.sh TARGET [MAX_FILES]
# Minimises build-fuzz/corpus/TARGET to the inputs that add coverage and puts them in
# tests/fuzz-corpus/TARGET, next to the seeds and the regression inputs (seed-*, crash-*,
# timeout-*, leak-*), which are kept as they are. MAX_FILES keeps only the smallest of the
# merged inputs, so the replay test stays quick where inputs are slow (the content files).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target=$1 max=${2:-100000}
bin="$root/build-fuzz/fuzz/fuzz_$target"
out="$root/tests/fuzz-corpus/$target"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS="detect_leaks=0"
"$bin" -merge=1 -timeout=5 -rss_limit_mb=2048 "$tmp" "$out" "$root/build-fuzz/corpus/$target" \
  > "$root/build-fuzz/logs/merge-$target.log" 2>&1
find "$out" -maxdepth 1 -type f ! -name 'seed-*' ! -name 'crash-*' ! -name 'timeout-*' ! -name 'leak-*' -delete
# Merged inputs are named by their SHA-1; skip those that are a kept file already.
kept=$(cd "$out" && sha1sum -- * 2>/dev/null | cut -d' ' -f1)
for f in $(ls -Sr "$tmp" | head -n "$max" | sed "s|^|$tmp/|"); do
  grep -qx "$(basename "$f")" <<< "$kept" || cp "$f" "$out/"
done
echo "$target: $(ls "$out" | wc -l) files, $(du -sh "$out" | cut -f1)"

#!/usr/bin/env bash
# Runs one benchmark program once, briefly (each benchmark a single iteration), and fails when
# it exits non-zero, when any benchmark stopped with an error (it did not reach what it
# measures), or when it ran no benchmark at all. The figures are not looked at.
#   tools/bench-smoke.sh build/bench_game [--benchmark_filter=REGEX]
set -uo pipefail
bin=${1:?usage: bench-smoke.sh BENCH_BINARY [ARGS...]}
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT
SIR_BENCH_SMOKE=1 "$bin" --benchmark_min_time=0.000001 --benchmark_format=console --benchmark_color=false "$@" >"$out" 2>&1
status=$?
cat "$out"
name=$(basename "$bin")
if ((status != 0)); then
  echo "bench-smoke: $name exited with status $status" >&2
  exit 1
fi
if grep -q "ERROR OCCURRED" "$out"; then
  echo "bench-smoke: $name: these did not reach what they measure:" >&2
  grep "ERROR OCCURRED" "$out" >&2
  exit 1
fi
# A result line names the benchmark and its time: "Name   12.3 ms   12.0 ms   1".
ran=$(grep -c -E '^[A-Za-z_][^ ]* +[0-9.]+ [mun]?s ' "$out" || true)
if ((ran == 0)); then
  echo "bench-smoke: $name ran no benchmark" >&2
  exit 1
fi
echo "bench-smoke: $name: $ran benchmarks reached what they measure"

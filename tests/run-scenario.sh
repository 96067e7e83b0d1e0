#!/usr/bin/env bash
# Runs one driver scenario on a fresh preference store. A scenario's first lines may give extra
# flags in a comment: "# flags: --build interview --seed 3". Paths in the flags are relative to
# the repository root, where the game runs.
set -euo pipefail
bin=$(realpath "$1") script=$(realpath "$2") prefs=$(realpath -m "$3")
mkdir -p "$(dirname "$prefs")"
rm -f "$prefs" "$prefs"-wal "$prefs"-shm "${prefs%.db}"*.jsonl
cd "$(dirname "$0")/.."
flags=$(sed -n 's/^# flags: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
exec "$bin" --headless --script "$script" --prefs "$prefs" $flags

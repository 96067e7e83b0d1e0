#!/usr/bin/env bash
# Runs one driver scenario on a fresh preference store. A scenario's first lines may give extra
# flags in a comment: "# flags: --build interview --seed 3".
set -euo pipefail
bin=$1 script=$2 prefs=$3
mkdir -p "$(dirname "$prefs")"
rm -f "$prefs" "$prefs"-wal "$prefs"-shm "${prefs%.db}"*.jsonl
flags=$(sed -n 's/^# flags: //p' "$script" | head -n 1)
# shellcheck disable=SC2086
exec "$bin" --headless --script "$script" --prefs "$prefs" $flags

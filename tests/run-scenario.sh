#!/usr/bin/env bash
# Runs one driver scenario on a fresh preference store, from the repository root, so that paths
# in a scenario's flags are written from there. A scenario's first lines may give extra flags in
# a comment: "# flags: --build interview --services tests/scenarios/boot/one_level.json".
# Arguments after the store's path are passed on (tools/update-goldens.sh adds --update-snapshots).
set -euo pipefail
bin=$(realpath -m "$1") script=$(realpath -m "$2") prefs=$(realpath -m "$3")
cd "$(dirname "$0")/.."
mkdir -p "$(dirname "$prefs")"
rm -f "$prefs" "$prefs"-wal "$prefs"-shm "${prefs%.db}"*.jsonl
flags=$(sed -n 's/^# flags: //p' "$script" | head -n 1)
# Scenarios play the classic pacing (an interstitial after every level, the first level as soon
# as the services load) unless they give their own services settings; the default pacing has its
# own scenarios, which pass tests/scenarios/default_services.json.
[[ $flags == *--services* ]] || flags="$flags --services tests/scenarios/classic_pacing.json"
# shellcheck disable=SC2086
exec "$bin" --headless --script "$script" --prefs "$prefs" $flags "${@:4}"

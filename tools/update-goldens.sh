#!/usr/bin/env bash
# Makes the golden pictures of tests/golden/ again: each scenario of tests/scenarios/golden/ runs
# as ctest runs it, with --update-snapshots. Look at what changed in the pictures (git status
# tests/golden, an image viewer) before committing them.
# Usage: tools/update-goldens.sh BINARY   (BINARY: build/sayitright)
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 BINARY" >&2; exit 2; }
bin=$(realpath "$1")
cd "$(dirname "$0")/.."
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
for script in tests/scenarios/golden/*.txt; do
  tests/run-scenario.sh "$bin" "$script" "$prefs/$(basename "$script").db" --update-snapshots | grep '^snapshot '
done
rm -f tests/golden/*.actual.png tests/golden/*.diff.png

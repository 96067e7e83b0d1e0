#!/usr/bin/env bash
# Seeds tests/fuzz-corpus/<target>/ from the game's real data files: JSON compacted (the fuzzer
# mutates fewer bytes for the same structure), sounds cut to their headers, prefs files made by
# the store's own schema. Re-running replaces the seed-* files only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/data"
out="$root/tests/fuzz-corpus"

compact() {  # src dst
  python3 -c 'import json,sys; json.dump(json.load(open(sys.argv[1])), open(sys.argv[2],"w"), ensure_ascii=False, separators=(",",":"))' "$1" "$2"
}
seed_json() {  # target files...
  local t=$1; shift
  mkdir -p "$out/$t"
  for f in "$@"; do compact "$f" "$out/$t/seed-$(basename "$f" .json).json"; done
}

rm -f "$out"/*/seed-*
seed_json scene "$data"/scenes/*.json "$data"/scenes/levels/Level{1,7,39}.json "$root"/tests/engine/data/scenes/*.json
seed_json template "$data"/templates/*.json "$root"/tests/engine/data/templates/*.json
seed_json controller "$data"/anim/*.json
seed_json content "$data"/content/{en,ja,ar}.json
seed_json services "$data"/services/*.json

mkdir -p "$out/media"
for f in "$data"/sounds/{tap,coin,voice_girl_1}.wav; do head -c 256 "$f" > "$out/media/seed-$(basename "$f")"; done
# An Ogg file's length comes from its first page and its last: keep both.
ogg="$data/sounds/music.ogg"
{ head -c 4096 "$ogg"; tail -c 4096 "$ogg"; } > "$out/media/seed-music.ogg"
for f in "$data"/sprites/{man_idle,bg_park,coin}.svg; do head -c 1024 "$f" > "$out/media/seed-$(basename "$f")"; done
python3 - "$out/media/seed-dot.png" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
raw = b"\x00\xff\x00\x00\xff" * 2
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY

mkdir -p "$out/prefs"
schema="CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue, svalue TEXT) WITHOUT ROWID; PRAGMA user_version = 1;"
rows="INSERT INTO prefs VALUES('Money',1,120,NULL,NULL),('Volume',2,NULL,0.5,NULL),('Name',3,NULL,NULL,'Ann'),('Bad',1,NULL,NULL,'x');"
mkdb() { rm -f "$2"; sqlite3 "$2" "$1"; }
mkdb "$schema" "$out/prefs/seed-empty.sqlite"
mkdb "$schema $rows" "$out/prefs/seed-values.sqlite"
mkdb "PRAGMA journal_mode=WAL; $schema $rows PRAGMA wal_checkpoint(TRUNCATE);" "$out/prefs/seed-wal.sqlite"
mkdb "CREATE TABLE prefs(key TEXT, type INTEGER); PRAGMA user_version = 1;" "$out/prefs/seed-shape.sqlite"
mkdb "CREATE TABLE other(x); PRAGMA user_version = 7;" "$out/prefs/seed-newer.sqlite"
rm -f "$out"/prefs/*-wal "$out"/prefs/*-shm
echo "seeded: $(ls "$out"/*/seed-* | wc -l) files"

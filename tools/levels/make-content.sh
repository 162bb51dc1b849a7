#!/usr/bin/env bash
# Regenerates the shipped level files and match tables in assets/config/ from fixed command
# lines. The output is committed content: run this only to change the levels on purpose, then
# review and commit the JSON files it writes. The same tool gives the same files on any machine
# and any number of cores; carving all 894 levels takes about twenty minutes on 15 cores.
#   QV_BUILD_DIR=/path/to/build tools/levels/make-content.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${QV_LEVELS_TOOL:-${QV_BUILD_DIR:-$root/build}/tools/levels/quorvel-levels}
out=$root/assets/config
mkdir -p "$out"

# The hand-made first chapter, then 60 chapters built around a theme each, rising in size and
# in the player's rating; the chapter table goes to stdout.
"$tool" generate-set --seed 1 --out "$out"
"$tool" validate "$out"/Level[1-6].json
"$tool" match-tables --levels "$out" --out "$out" --design
"$tool" check-match --config "$out"
# What the match tables make of the set: wins by rank and player speed (docs/ASSETS.md).
"$tool" match-sim --config "$out"

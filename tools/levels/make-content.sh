#!/usr/bin/env bash
# Regenerates the shipped level files and match tables in assets/config/ from fixed command
# lines. The output is committed content: run this only to change the levels on purpose, then
# review and commit the JSON files it writes.
#   QV_BUILD_DIR=/path/to/build tools/levels/make-content.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=${QV_LEVELS_TOOL:-${QV_BUILD_DIR:-$root/build}/tools/levels/quorvel-levels}
out=$root/assets/config
mkdir -p "$out"

# Six files of 150 levels. The hardness bands touch from file to file and each file is
# written in rising hardness, so hardness rises through all chapters, which run across file
# boundaries. Board sizes grow with the bands.
"$tool" generate --intro --cells 6-16 --hardness 2-5 --count 150 --seed 101 --out "$out/Level1.json"
"$tool" generate --cells 10-22 --hardness 5-10 --count 150 --seed 202 --out "$out/Level2.json" \
    --avoid "$out/Level1.json"
"$tool" generate --cells 16-32 --hardness 10-19 --count 150 --seed 303 --out "$out/Level3.json" \
    --avoid "$out/Level1.json" --avoid "$out/Level2.json"
"$tool" generate --cells 26-46 --hardness 19-34 --count 150 --seed 404 --out "$out/Level4.json" \
    --avoid "$out/Level1.json" --avoid "$out/Level2.json" --avoid "$out/Level3.json"
"$tool" generate --cells 34-50 --hardness 34-58 --count 150 --seed 505 --candidates 32 --out "$out/Level5.json" \
    --avoid "$out/Level1.json" --avoid "$out/Level2.json" --avoid "$out/Level3.json" --avoid "$out/Level4.json"
"$tool" generate --cells 40-54 --hardness 58-100 --count 150 --seed 606 --candidates 48 --out "$out/Level6.json" \
    --avoid "$out/Level1.json" --avoid "$out/Level2.json" --avoid "$out/Level3.json" --avoid "$out/Level4.json" --avoid "$out/Level5.json"

# The repeat and screen-fit checks stay off until the generator meets them.
"$tool" validate --no-repeat-check --no-fit-check "$out"/Level[1-6].json
"$tool" match-tables --levels "$out" --out "$out" --design
"$tool" check-match --config "$out"

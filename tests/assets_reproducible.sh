#!/usr/bin/env bash
# The art generator is reproducible: two runs into fresh folders give
# identical pictures and sounds, and those are exactly the committed files
# under resources/. The music is checked for being the same in both runs and
# for the committed loop's length, its loudest bar against each effect's
# floor, join and peak. Run from the repository root.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 tools/assets/generate.py --out "$work/first"
python3 tools/assets/generate.py --out "$work/second"

failures=0
checked=0
for made in "$work"/first/*.tga "$work"/first/*.wav; do
    name=$(basename "$made")
    checked=$((checked + 1))
    if ! cmp -s "$made" "$work/second/$name"; then
        echo "FAIL: $name differs between two runs of the generator"
        failures=$((failures + 1))
    fi
    if ! cmp -s "$made" "resources/$name"; then
        echo "FAIL: resources/$name is not what the generator makes (rerun tools/assets/generate.py)"
        failures=$((failures + 1))
    fi
done
# 18 pictures and 3 effects
if [ "$checked" -ne 21 ]; then
    echo "FAIL: the generator wrote $checked pictures and effects, expected 21"
    failures=$((failures + 1))
fi

if ! cmp -s "$work/first/jungle1.ogg" "$work/second/jungle1.ogg"; then
    echo "FAIL: jungle1.ogg differs between two runs of the generator"
    failures=$((failures + 1))
fi

# the committed loop: at least 64 s, its loudest bar under every effect by
# the effect's floor and a margin, joining without a click, and short of
# clipping
if ! python3 tools/assets/loudness.py --check; then
    echo "FAIL: resources/jungle1.ogg does not sit under the effects as it should"
    failures=$((failures + 1))
fi
seconds=$(soxi -D resources/jungle1.ogg)
peak=$(sox resources/jungle1.ogg -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
if ! awk -v p="$peak" 'BEGIN { exit !(p < 0.9) }'; then
    echo "FAIL: resources/jungle1.ogg peaks at $peak, expected below 0.9 (-1 dBFS)"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "generator reproduces all $checked files; music ${seconds}s, peak $peak"

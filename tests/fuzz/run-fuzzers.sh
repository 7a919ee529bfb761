#!/usr/bin/env bash
# Runs every fuzz harness of a KESTROW_FUZZ build: first over the saved
# reproducers (they must pass), then for a short time each from seeds made
# from the corpus, the hand-made seeds and the reproducers.
#
#   tests/fuzz/run-fuzzers.sh BUILD_DIR CORPUS [SECONDS]
#
# tests/fuzz/regressions/<harness>/ holds inputs of mended faults: a failure
# there fails the run. tests/fuzz/open/<harness>/ holds inputs of faults in
# the readers that are not mended yet: they are run and reported, and move
# to regressions/ once mended. A short fuzzing run is not repeatable, so
# what it finds is reported and kept in BUILD_DIR/fuzz-findings/ without
# failing the run; run a harness longer by hand to look into it. The
# inputs of open/ are not seeds: they would only be found again.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
corpus="$2"
seconds="${3:-30}"
harnesses=(services services_v4 bouquets userbouquets parentalcontrol satellites roundtrip satcodx listimport
    userbouquetimport languagefile versioninfo satxmleditor)
work="$build/fuzz-work"
findings="$build/fuzz-findings"
rm -rf "$work"
mkdir -p "$work" "$findings"
[ -d "$corpus" ] && python3 "$here/make-seeds.py" "$corpus" "$work/seeds"

status=0
for h in "${harnesses[@]}"; do
    binary="$build/tests/fuzz/fuzz_$h"
    for input in "$here/regressions/$h"/*; do
        [ -f "$input" ] || continue
        if ! "$binary" "$input" > "$work/$h-regression.log" 2>&1; then
            echo "FAILED regression input $input (see $work/$h-regression.log)"
            status=1
        fi
    done
    for input in "$here/open/$h"/*; do
        [ -f "$input" ] || continue
        if "$binary" "$input" > /dev/null 2>&1; then
            echo "mended: $input passes now; move it to tests/fuzz/regressions/$h/"
        else
            echo "still open: $input"
        fi
    done
    mkdir -p "$work/seeds/$h" "$work/corpus-$h" "$findings/$h"
    for extra in "$here/seeds/$h" "$here/regressions/$h"; do
        [ -d "$extra" ] && cp "$extra"/* "$work/seeds/$h/" 2> /dev/null
    done
    # One fuzzing job that goes on past a finding, so that a fault already
    # known does not end the run at its first input.
    "$binary" -fork=1 -ignore_crashes=1 -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="$findings/$h/" "$work/corpus-$h" "$work/seeds/$h" > "$work/$h.log" 2>&1
    summary=$(grep -E '^#[0-9]+' "$work/$h.log" | tail -1)
    if ls "$findings/$h"/* > /dev/null 2>&1; then
        echo "fuzz_$h found $(ls "$findings/$h" | wc -l) failing inputs (kept in $findings/$h): $summary"
    else
        echo "fuzz_$h: nothing found; $summary"
    fi
done
exit $status

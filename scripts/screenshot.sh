#!/usr/bin/env bash
# Takes the picture of the main window for the README: builds the program
# when needed, runs it under Xvfb with private settings on a set (the demo
# set unless a directory is given) and writes docs/screenshot.png.
#
#   scripts/screenshot.sh [SET_DIRECTORY [OUTPUT_PNG]]
#
# KESTROW_BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${KESTROW_BUILD_DIR:-build}"
set_dir="$(realpath "${1:-examples/demo-set}")"
out="$(realpath -m "${2:-docs/screenshot.png}")"

scripts/install-packages.sh xvfb xauth fonts-dejavu-core

if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target kestrow

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT

mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/app/kestrow" --settings-dir "$settings" --open "$set_dir" --screenshot "$out"
echo "Screenshot of $set_dir saved to $out"

#!/usr/bin/env bash
# Renders the program icon resources/icons/kestrow.svg into the PNG sizes
# the desktop and the window use. Run it after changing the SVG; the PNGs
# are kept in the repository, so building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
../../scripts/install-packages.sh librsvg2-bin
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" kestrow.svg -o "kestrow-$size.png"
done

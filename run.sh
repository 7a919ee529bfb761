#!/usr/bin/env bash
# Builds Kestrow and starts it. Without a display the program runs under
# Xvfb with private settings, opens the demo set, saves a screenshot to
# build/screenshot.png and exits.
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
          libgtest-dev libgmock-dev libbenchmark-dev qtkeychain-qt6-dev libcurl4-openssl-dev xvfb xauth fonts-dejavu-core
          qt6-translations-l10n)
scripts/install-packages.sh "${packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kestrow kestrow-cli

demo="$PWD/examples/demo-set"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/app/kestrow "$@"
fi

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
shot="$PWD/build/screenshot.png"
xvfb-run -a -s "-screen 0 1600x1000x24" \
    build/app/kestrow --settings-dir "$settings" --open "$demo" --screenshot "$shot"
echo "No display: ran under Xvfb with the demo set; screenshot saved to $shot"

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# first the normal build, then the installation and the Debian package, then
# the readers' tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every reader under libFuzzer.
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
          libgtest-dev libgmock-dev libbenchmark-dev qtkeychain-qt6-dev libcurl4-openssl-dev
          python3-pyftpdlib xvfb xauth fonts-dejavu-core clang-format desktop-file-utils dpkg-dev file clang
          libclang-rt-14-dev gnome-keyring dbus dbus-user-session libsecret-1-0 qt6-translations-l10n)
scripts/install-packages.sh "${packages[@]}"

# The house style is what .clang-format says.
find src app tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# What cmake --install and cpack -G DEB make of the build.
scripts/check-package.sh build

# The readers face files from anywhere: run their tests under the sanitizers.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROW_SANITIZE=ON -DKESTROW_BENCH=OFF -DKESTROW_GUI=OFF
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Every reader, and a whole set opened, saved and opened again, under
# libFuzzer: the saved reproducers first, then about 30 s of fuzzing each.
if command -v clang++ > /dev/null; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROW_SANITIZE=ON -DKESTROW_FUZZ=ON -DKESTROW_BENCH=OFF -DKESTROW_GUI=OFF
    cmake --build build-fuzz -j "$jobs" --target kestrow_fuzzers
    tests/fuzz/run-fuzzers.sh build-fuzz "${KESTROW_CORPUS:-../shared/corpus}" "${KESTROW_FUZZ_SECONDS:-30}"
fi

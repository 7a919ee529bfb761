#!/usr/bin/env bash
# Checks what an installation and the Debian package of a build hold: the two
# programs, the desktop's menu entry (valid by desktop-file-validate) and the
# icon in every size, the data files (translation table, language files, user guides), and the libraries
# the package depends on.
#
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

installed=(bin/kestrow bin/kestrow-cli share/applications/kestrow.desktop
           share/icons/hicolor/scalable/apps/kestrow.svg)
for size in 16 24 32 48 64 128 256; do
    installed+=("share/icons/hicolor/${size}x${size}/apps/kestrow.png")
done
installed+=("share/kestrow/SatcoDX TransTable.txt")
for language in English German Dutch; do
    installed+=("share/kestrow/Kestrow_${language}.html" "share/kestrow/${language}.lng")
done
failed=0
fail() { echo "check-package: $*" >&2; failed=1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in "${installed[@]}"; do
    [ -f "$work/prefix/$file" ] || fail "cmake --install did not install $file"
done
desktop-file-validate "$work/prefix/share/applications/kestrow.desktop" || fail "the .desktop file is not valid"
"$work/prefix/bin/kestrow-cli" info examples/demo-set >/dev/null || fail "the installed kestrow-cli does not run"
QT_QPA_PLATFORM=offscreen "$work/prefix/bin/kestrow" --version 2>/dev/null | grep -q "3\." \
    || fail "the installed kestrow does not run"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(find "$work/package" -maxdepth 1 -name 'kestrow_*.deb')
[ -n "$deb" ] || { echo "check-package: cpack made no package" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
for file in "${installed[@]}"; do
    grep -q " \./usr/$file\$" <<<"$contents" || fail "the package lacks /usr/$file"
done
depends=$(dpkg-deb -I "$deb" | sed -n 's/^ Depends: //p')
# One package name a line, versions left out.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for package in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libstdc++6 libc6; do
    grep -qxF "$package" <<<"$names" || fail "the package does not depend on $package (Depends: $depends)"
done
[ "$failed" -eq 0 ] && echo "Package $(basename "$deb"): contents and dependencies as expected"
exit "$failed"

#!/bin/sh
# Runs a command with a Secret Service of its own: a private session bus and
# a keyring daemon with a fresh, unlocked login keyring in a temporary data
# directory, so that the user's keyrings are never touched.
set -u
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
XDG_DATA_HOME="$data" dbus-run-session -- sh -c '
    printf kestrow | gnome-keyring-daemon --unlock --components=secrets > /dev/null || exit 1
    exec "$@"' sh "$@"

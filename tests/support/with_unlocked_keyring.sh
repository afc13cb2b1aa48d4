#!/bin/sh
# Runs a command beside a secrets service of its own: a fresh home and keyring folder and a
# gnome-keyring-daemon whose login keyring is created unlocked with an empty password (the
# newline on its standard input). Meant to run inside dbus-run-session.
set -eu
home="$(mktemp -d)"
trap 'kill "${GNOME_KEYRING_PID:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share"
mkdir -p "$XDG_DATA_HOME/keyrings"
eval "$(echo "" | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$@"

#!/bin/sh
# Runs the test command inside a private D-Bus session whose daemon, and the accessibility bus and
# registry it starts on demand, run without the libraries preloaded for the test program (the
# sanitizer runtime): they are system programs, not the code under test.
preload="${LD_PRELOAD:-}"
exec env -u LD_PRELOAD dbus-run-session -- env LD_PRELOAD="$preload" "$@"

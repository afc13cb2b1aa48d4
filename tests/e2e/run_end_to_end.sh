#!/usr/bin/env bash
# Runs the real application as a person would, in a world of its own: a private network namespace
# (so the test hub takes the build's service address 127.0.0.1:18080 beside anything else on the
# machine), an X server with a window manager, a D-Bus session with the accessibility bus, a
# recording notification service and a secrets service, and a fresh home.
#
#   run_end_to_end.sh <TolvexIoT> <testhub> <shots folder> [locale [driver options...]]
#
# locale is a tag the application stores as its choice (en_US, tr, zh_CN); default en_US. The
# driver options go to end_to_end.py (such as --steps).
# Exits 77 (skipped) when it cannot make the namespace: not root, or no unshare.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [[ -z "${TOLVEX_E2E_INSIDE:-}" ]]; then
    if [[ $EUID -ne 0 ]] || ! command -v unshare >/dev/null || ! unshare --net true 2>/dev/null; then
        echo "skipped: a private network namespace needs root and unshare" >&2
        exit 77
    fi
    TOLVEX_E2E_INSIDE=1 exec unshare --net -- "$0" "$@"
fi

app="$1" hub="$2" shots="$3" locale="${4:-en_US}"
python=/usr/bin/python3   # the distribution's, which has pyatspi and dbus
ip link set lo up

work="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME/Tolvex" "$XDG_DATA_HOME/keyrings" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$shots"
chmod 700 "$XDG_RUNTIME_DIR"
rm -f "$shots"/*.png
printf '[General]\nlocale=%s\n' "$locale" >"$XDG_CONFIG_HOME/Tolvex/TolvexIoT.conf"

# The X server picks a free display: the lock files are shared with the machine's other tests.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"
xdpyinfo >/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }

eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --address="unix:path=$work/bus" |
    { read -r address; read -r pid; echo "export DBUS_SESSION_BUS_ADDRESS='$address'; bus_pid=$pid"; })"
pids+=("$bus_pid")

eval "$(echo "" | gnome-keyring-daemon --unlock --components=secrets)"
[[ -n "${GNOME_KEYRING_PID:-}" ]] && pids+=("$GNOME_KEYRING_PID")

notifications="$work/notifications.jsonl"
: >"$notifications"
"$python" "$here/notification_recorder.py" "$notifications" >"$work/notifications.log" 2>&1 &
pids+=($!)

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

# The live stream: fine stripes over the whole picture, drifting, so that a pixelated cell shows
# against the rest and two pictures a second apart differ.
live="$work/live.flv"
ffmpeg -v error -y -f lavfi \
    -i "color=size=640x360:rate=25:duration=4,format=yuv420p,geq=lum='128+90*sin(X*1.3+T*4)*sin(Y*1.1)':cb=128:cr=128" \
    -f lavfi -i sine=frequency=440:sample_rate=16000:duration=4 -c:v libx264 -preset veryfast -profile:v baseline \
    -pix_fmt yuv420p -g 25 -keyint_min 25 -sc_threshold 0 -b:v 1200k -c:a aac -b:a 32k -flvflags no_duration_filesize \
    -f flv "$live"

"$hub" --port 18080 --live-media "$live" >"$work/hub.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do
    grep -q '^testhub listening' "$work/hub.log" && break
    sleep 0.1
done
grep -q '^testhub listening' "$work/hub.log" || { cat "$work/hub.log" >&2; exit 1; }

status=0
"$python" "$here/end_to_end.py" --app "$app" --hub http://127.0.0.1:18080 --shots "$shots" \
    --locale "$locale" --notifications "$notifications" --work "$work" "${@:5}" || status=$?
if [[ $status -ne 0 ]]; then
    cp "$work/app.log" "$work/hub.log" "$notifications" "$shots/" 2>/dev/null || true
    echo "--- application log (whole: $shots/app.log)" >&2; grep -v -e "DEBUG" "$work/app.log" | tail -n 80 >&2
    echo "--- hub log" >&2; tail -n 20 "$work/hub.log" >&2
fi
exit "$status"

#!/usr/bin/env bash
# Runs a command with a private sound server whose only output is a null sink, so the audio
# back end has a real output to play to.  Skipped (exit 77) where no sound server can start.
#   with_sound_server.sh <command> [arguments...]
set -euo pipefail
command -v pulseaudio >/dev/null && command -v pactl >/dev/null ||
    { echo "no pulseaudio here: skipped"; exit 77; }
run=$(mktemp -d)
chmod 700 "$run"
export XDG_RUNTIME_DIR=$run PULSE_RUNTIME_PATH=$run/pulse HOME=$run
cleanup() {
    pulseaudio --kill 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
if ! pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=tilvo_test" \
        --load="module-native-protocol-unix" >"$run/server.log" 2>&1; then
    echo "the sound server did not start: skipped"; cat "$run/server.log"; exit 77
fi
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl set-default-sink tilvo_test
"$@"

#!/usr/bin/env bash
# Runs a command with a private sound server whose only output is a null sink, so the audio
# back end has a real output to play to; a command without a runtime folder gets one of its
# own.  Skipped (exit 77) where no sound server can start.
#   with_sound_server.sh <command> [arguments...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_sound_start || { echo "no sound server: skipped"; exit 77; }
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    home=$(mktemp -d)
    private_at_exit 'rm -rf "$home"'
    private_home "$home"
fi
export TILVO_SOUND_SERVER_PID=$private_sound_pid
"$@"

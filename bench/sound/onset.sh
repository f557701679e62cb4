#!/usr/bin/env bash
# How soon a sound is heard once asked for, the game's way beside paplay's:
#
#   bash bench/sound/onset.sh [TRIALS [RESOURCE_ID_...]]   (default 15 trials, RESOURCE_ID_116)
#
# slots-tilvo-sound-bench records the private server's output and, each trial, asks the game's
# sound port for the sound (a reel's stop by default; it must be mono) and at the same moment
# starts paplay of the same sound on the left channel only; the game's sound plays on both, so
# the recording holds the two apart.  Each figure is the median over the trials, from the
# request (or paplay's start) to the sound's first loud sample in the recording.  The server's
# null output hands a block to the recording as it mixes it, so both figures may read a few
# milliseconds early alike.  A first sound, not counted, loads the module as a game's start-up
# does; the trials are two seconds apart, each after the one before has ended.
set -euo pipefail

trials=${1:-15}
sound=${2:-RESOURCE_ID_116}
if ! [[ $trials =~ ^[0-9]+$ ]] || ((trials < 1)); then
    echo "usage: bash bench/sound/onset.sh [TRIALS [RESOURCE_ID_...]]" >&2
    exit 2
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bench=$sound_build/slots-tilvo-sound-bench
sound_need onset.sh "$bench" pulseaudio pactl paplay
sound_server
line=$("$bench" onset "$sound" "$trials")
if ! [[ $line =~ ^game_ms=(-?[0-9.]+)\ paplay_ms=(-?[0-9.]+)$ ]]; then
    echo "onset.sh: unexpected output: $line" >&2
    exit 1
fi
awk -v g="${BASH_REMATCH[1]}" -v r="${BASH_REMATCH[2]}" -v s="$sound" 'BEGIN {
    printf "request to onset of %s vs paplay: game %.1f ms, reference %.1f ms, ratio %.2f\n", s, g, r, (r > 0 ? g / r : 0) }'

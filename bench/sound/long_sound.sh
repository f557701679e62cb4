#!/usr/bin/env bash
# What a long sound costs the machine, the game's way beside paplay's:
#
#   bash bench/sound/long_sound.sh [RUNS [RESOURCE_ID_...]]   (default 3 runs, RESOURCE_ID_114)
#
# The game's side: slots-tilvo-sound-probe plays the sound (the 14-second win jingle by default)
# through the game's sound port and module, as a running game does (the module loaded and
# connected by a click a second before), and reports the processor time and the context
# switches (voluntary and involuntary, every thread) of its process from the request to the
# sound port's end.  The reference: paplay of the same WAVE file, the whole process.  Both on a private PulseAudio with
# a null output; the two take turns, and each figure is the median of the runs' ratios.
set -euo pipefail

runs=${1:-3}
sound=${2:-RESOURCE_ID_114}
if ! [[ $runs =~ ^[0-9]+$ ]] || ((runs < 1)); then
    echo "usage: bash bench/sound/long_sound.sh [RUNS [RESOURCE_ID_...]]" >&2
    exit 2
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
probe=$sound_build/slots-tilvo-sound-probe
bench=$sound_build/slots-tilvo-sound-bench
sound_need long_sound.sh "$probe" "$bench" pulseaudio pactl paplay
sound_server
"$probe" write "$sound" "$work/sound.wav"

# "cpu_ms switches" from a line `cpu_ms=<ms> switches=<n>` among what a command printed.
cost_of() { sed -n 's/^cpu_ms=\([0-9.]*\) switches=\([0-9]*\)$/\1 \2/p' | tail -n 1; }

: >"$work/pairs"
for i in $(seq "$runs"); do
    echo "long_sound.sh: run $i of $runs" >&2
    game=$("$probe" play --warm "$sound" 500 | cost_of)
    reference=$("$bench" cost -- paplay "$work/sound.wav" | cost_of)
    if [[ -z $game || -z $reference ]]; then
        echo "long_sound.sh: a run printed no cost (game '$game', paplay '$reference')" >&2
        exit 1
    fi
    echo "$game $reference" >>"$work/pairs"
done

{
    echo "$sound, $runs runs (cpu ms, context switches):"
    awk '{ printf "  game %8.1f ms %7d   paplay %8.1f ms %7d\n", $1, $2, $3, $4 }' "$work/pairs"
} >&2
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# figure <name> <game column> <paplay column> <unit>
figure() {
    local game reference ratio
    game=$(awk -v c="$2" '{ print $c }' "$work/pairs" | median)
    reference=$(awk -v c="$3" '{ print $c }' "$work/pairs" | median)
    ratio=$(awk -v g="$2" -v r="$3" '{ print ($r > 0 ? $g / $r : 0) }' "$work/pairs" | median)
    printf "%s: game %.1f %s, reference %.1f %s, ratio %.2f\n" "$1" "$game" "$4" "$reference" "$4" "$ratio"
}
figure "long sound CPU vs paplay (goal ratio 2.00)" 1 3 ms
figure "long sound wake-ups vs paplay (goal ratio 2.00)" 2 4 switches

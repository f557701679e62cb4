#!/usr/bin/env bash
# The sound server's processor time while the game waits with sound on, beside the same kind of
# private server with no game at all:
#
#   bash bench/sound/server_cpu.sh [RUNS [SECONDS]]   (default 3 runs of each, 30 s each)
#
# Each run starts a private PulseAudio with its null output (tests/support/private_display.sh).
# With the game: the real program, sound on, plays its start-up sound; once its audio module is
# loaded and 3 s more have passed, the server is measured for SECONDS while the game only waits.
# Without: the server alone, measured the same way after the same wait.  The figure is the
# server's run time, every thread's, as the scheduler counts it in nanoseconds in
# /proc/PID/task/*/schedstat (the server alone takes a tick or two of utime+stime in 30 s, too
# few to divide by; that is the fallback where schedstat is missing), and its wake-ups
# (voluntary and involuntary context switches of its threads).  The two kinds of run take
# turns, so drift hits both alike.
set -euo pipefail

runs=${1:-3}
seconds=${2:-30}
if ! [[ $runs =~ ^[0-9]+$ && $seconds =~ ^[0-9]+$ ]] || ((runs < 1 || seconds < 1)); then
    echo "usage: bash bench/sound/server_cpu.sh [RUNS [SECONDS]]" >&2
    exit 2
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
game=$sound_build/slots-tilvo
sound_need server_cpu.sh "$game" Xvfb pulseaudio pactl

# run time (ms) and context switches of every thread of a process so far.
process_cost() {
    local pid=$1 task ns=0 ticks=0 switches=0 schedstat=yes
    for task in /proc/"$pid"/task/*; do
        if [[ -r $task/schedstat ]]; then
            ns=$((ns + $(cut -d' ' -f1 "$task/schedstat")))
        else
            schedstat=
        fi
        switches=$((switches + $(awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }' "$task/status")))
    done
    if [[ -n $schedstat ]]; then
        echo "$((ns / 1000)) $switches" | awk '{ printf "%.3f %d\n", $1 / 1000, $2 }'
    else
        ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
        echo "$ticks $(getconf CLK_TCK) $switches" | awk '{ printf "%.3f %d\n", $1 * 1000 / $2, $3 }'
    fi
}

# One measured run in a shell of its own (its own servers, gone at its end); prints
# "<server ms> <server switches>".
measure_once() {
    local with=$1
    (
        set +e
        source "$sound_root/tests/support/private_display.sh"
        work=$(mktemp -d)
        private_at_exit 'rm -rf "$work"'
        private_display_start >&2 || exit 1
        private_sound_start >&2 || exit 1
        if [[ $with == game ]]; then
            private_home "$work"
            private_player Bench
            "$game" >"$work/game.log" 2>&1 &
            game_pid=$!
            private_at_exit 'kill "$game_pid" 2>/dev/null; private_ended "$game_pid" 30 || kill -9 "$game_pid"'
            loaded() { grep -q libtilvo-sound "/proc/$game_pid/maps" 2>/dev/null; }
            if ! private_wait 30 "$game_pid" loaded; then
                echo "server_cpu.sh: the game loaded no audio module:" >&2
                cat "$work/game.log" >&2
                exit 1
            fi
        fi
        sleep 3
        read -r ms0 sw0 < <(process_cost "$private_sound_pid")
        sleep "$seconds"
        read -r ms1 sw1 < <(process_cost "$private_sound_pid")
        if [[ $with == game ]] && ! private_alive "$game_pid"; then
            echo "server_cpu.sh: the game ended during the measurement" >&2
            exit 1
        fi
        echo "$ms0 $ms1 $sw0 $sw1" | awk '{ printf "%.3f %d\n", $2 - $1, $4 - $3 }'
    )
}

pairs=$(mktemp)
trap 'rm -f "$pairs"' EXIT
for i in $(seq "$runs"); do
    echo "server_cpu.sh: run $i of $runs (2 x $seconds s)" >&2
    game_line=$(measure_once game) || exit 1
    none_line=$(measure_once none) || exit 1
    echo "$game_line $none_line" >>"$pairs"
done

{
    echo "sound server over $seconds s, $runs runs each (its run time, its wake-ups):"
    awk '{ printf "  with the game waiting %9.1f ms %7d   alone %9.1f ms %7d\n", $1, $2, $3, $4 }' "$pairs"
} >&2
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# figure <name> <game column> <alone column> <unit> <divisor>: the medians, and the median of
# the runs' ratios.
figure() {
    local game reference ratio
    game=$(awk -v c="$2" -v d="$5" '{ print $c / d }' "$pairs" | median)
    reference=$(awk -v c="$3" -v d="$5" '{ print $c / d }' "$pairs" | median)
    ratio=$(awk -v g="$2" -v r="$3" '{ print ($r > 0 ? $g / $r : 0) }' "$pairs" | median)
    printf "%s: game %.1f %s, reference %.1f %s, ratio %.2f\n" "$1" "$game" "$4" "$reference" "$4" "$ratio"
}
figure "sound server CPU, game waiting (goal ratio 1.20)" 1 3 "ms/${seconds} s" 1
figure "sound server wake-ups, game waiting" 2 4 /s "$seconds"

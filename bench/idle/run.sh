#!/usr/bin/env bash
# Processor time of the game while it waits for the player, in a real window on a private
# Xvfb: 10 s while the paid cells of a win blink, and 10 s after a losing spin while the tick
# counter runs (the goals: at most 25 ms and 10 ms).  Beside each, the floor: a bare Qt window
# whose timers tick at the same intervals as the game's did, run in turn with it; beside the
# blink it also repaints as many cells of the reels at the same moments.
#   bash bench/idle/run.sh [N]     (from anywhere; N runs of each, default 5; medians printed)
set -euo pipefail
runs=${1:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/default/bench/idle/idle_cpu
floor=$root/build/default/bench/idle/idle_floor
if [[ ! -x $bin || ! -x $floor ]]; then
    (cd "$root" && cmake --preset default >&2 &&
        cmake --build --preset default --target idle_cpu idle_floor >&2)
fi
source "$root/tests/support/private_display.sh"
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
private_display_start || exit 1

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run in a fresh configuration and runtime folder; prints what the program printed.
once() {
    local home line
    home=$(mktemp -d "$work/run.XXXXXX")
    mkdir -m 700 "$home/config" "$home/runtime"
    line=$(XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime "$@" 2>"$home/stderr") ||
        { echo "run.sh: $* failed:" >&2; cat "$home/stderr" >&2; exit 1; }
    rm -rf "$home"
    echo "$line"
}

# "steady" is the blink measured from 3 s after it starts, when the first renders of its
# pictures are over.
for scene in blink steady lose; do
    : >"$work/$scene"
    : >"$work/$scene.floor"
    for _ in $(seq "$runs"); do
        case $scene in
            steady) line=$(once "$bin" blink 3000) ;;
            *) line=$(once "$bin" "$scene") ;;
        esac
        [[ $line =~ ^cpu_ms=([0-9.]+)\ timers=([0-9,a-z]+)$ ]] ||
            { echo "run.sh: unexpected output: $line" >&2; exit 1; }
        echo "${BASH_REMATCH[1]}" >>"$work/$scene"
        # Beside the blink, the bare window also repaints as many cells at the same moments.
        if [[ $scene == lose ]]; then
            line=$(once "$floor" "${BASH_REMATCH[2]}")
        else
            line=$(once "$floor" "${BASH_REMATCH[2]}" cells)
        fi
        [[ $line =~ ^cpu_ms=([0-9.]+)$ ]] || { echo "run.sh: unexpected output: $line" >&2; exit 1; }
        echo "${BASH_REMATCH[1]}" >>"$work/$scene.floor"
    done
done
report() {  # report <figure> <scene> <goal ms> <what the bare window does>
    local game bare
    game=$(median <"$work/$2")
    bare=$(median <"$work/$2.floor")
    awk -v f="$1" -v v="$game" -v g="$3" \
        'BEGIN { printf "%s: game %.1f ms, goal %d ms, ratio %.2f\n", f, v, g, v / g }'
    awk -v f="$1" -v v="$game" -v b="$bare" \
        -v what="$4" 'BEGIN { printf "%s, beside a bare window with %s: game %.1f ms, reference %.1f ms, ratio %.2f\n", f, what, v, b, (b > 0 ? v / b : 0) }'
}
report "CPU in 10 s while the win cells blink (first renders included)" blink 25 "the same timers and repaints"
report "CPU in 10 s while the win cells blink (steady, from 3 s on)" steady 25 "the same timers and repaints"
report "CPU in 10 s after a losing spin" lose 10 "the same timers"

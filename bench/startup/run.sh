#!/usr/bin/env bash
# Start-up benchmark: time until the first window is mapped, and settled resident memory,
# for the game and for a bare Qt window of the same size, on a private Xvfb.
#
#   bash bench/startup/run.sh [N]     (from the repository root; N runs of each, default 15)
#
# With TILVO_BENCH_SOUND=on the player has sound on, so the game loads its audio output and
# plays the start-up's sound to a private sound server (the bare window stays silent).
#
# The two programs take turns so that drift on the machine hits both alike; the first run of
# each only warms the disk cache and is not counted.
set -euo pipefail

runs=${1:-15}
if ! [[ $runs =~ ^[0-9]+$ ]] || ((runs < 2)); then
    echo "usage: bash bench/startup/run.sh [N]   (N >= 2 runs of each program, default 15)" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/default
game=$build/src/slots-tilvo
bare=$build/bench/startup/barewindow
probe=$build/bench/startup/startup_probe

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
[[ -e /usr/include/X11/Xlib.h ]] || missing+=(libx11-dev)
if ((${#missing[@]})); then
    echo "run.sh: needs the apt packages: ${missing[*]}  (apt-get install ${missing[*]})" >&2
    exit 1
fi

if [[ ! -x $game || ! -x $bare || ! -x $probe ]]; then
    echo "run.sh: building with the default preset" >&2
    (cd "$root" && cmake --preset default >&2 && cmake --build --preset default >&2)
fi
for binary in "$game" "$bare" "$probe"; do
    if [[ ! -x $binary ]]; then
        echo "run.sh: $binary was not built" >&2
        exit 1
    fi
done

source "$root/tests/support/private_display.sh"
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
private_display_start || exit 1
sound=0
if [[ ${TILVO_BENCH_SOUND:-} == on ]]; then
    private_sound_start || exit 1
    sound=-1
fi

# One probe run in a fresh configuration and runtime folder, so no run sees what an earlier
# one saved. Appends "map_ms rss_mib anon_mib" to the file named by $1.
probe_once() {
    local out=$1
    shift
    local home
    home=$(mktemp -d "$work/run.XXXXXX")
    mkdir -m 700 "$home/config" "$home/runtime"
    mkdir "$home/config/SlotsTilvo"
    printf '[player1]\nsoundonoff=%s\ncurrentplayer=Bench\n' "$sound" \
        >"$home/config/SlotsTilvo/sailing.conf"
    local line
    if ! line=$(XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime \
        "$probe" -- "$@" 2>"$home/stderr"); then
        echo "run.sh: the probe failed on $*:" >&2
        cat "$home/stderr" >&2
        exit 1
    fi
    rm -rf "$home"
    if ! [[ $line =~ ^map_ms=([0-9.]+)\ rss_mib=([0-9.]+)\ anon_mib=([0-9.]+)$ ]]; then
        echo "run.sh: unexpected probe output: $line" >&2
        exit 1
    fi
    echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]}" >>"$out"
}

: >"$work/game"
: >"$work/bare"
for i in $(seq "$runs"); do
    echo "run.sh: run $i of $runs" >&2
    probe_once "$work/game" "$game"
    probe_once "$work/bare" "$bare"
done

# median min max of column $2 of file $1, without the warm-up line.
stats() {
    tail -n +2 "$1" | awk -v c="$2" '{ print $c }' | sort -g | awk '
        { v[NR] = $1 }
        END {
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%8.1f %8.1f %8.1f", m, v[1], v[NR]
        }'
}

{
    echo "start-up over $((runs - 1)) runs each (+1 warm-up), Xvfb 1024x768x24, nproc $(nproc), sound $([[ $sound == -1 ]] && echo on || echo off)"
    printf "%-8s | %26s | %26s\n" "" slots-tilvo "bare window"
    printf "%-8s | %8s %8s %8s | %8s %8s %8s\n" "" median min max median min max
    printf "%-8s | %s | %s\n" map_ms "$(stats "$work/game" 1)" "$(stats "$work/bare" 1)"
    printf "%-8s | %s | %s\n" rss_mib "$(stats "$work/game" 2)" "$(stats "$work/bare" 2)"
    printf "%-8s | %s | %s\n" anon_mib "$(stats "$work/game" 3)" "$(stats "$work/bare" 3)"
} >&2

# One line per figure: the medians, and the median of the ratios of the runs taken in turn.
figure() {  # figure <name> <column> <unit>
    paste -d ' ' <(tail -n +2 "$work/game" | awk -v c="$2" '{ print $c }') \
        <(tail -n +2 "$work/bare" | awk -v c="$2" '{ print $c }') |
        awk '{ print $1, $2, ($2 > 0 ? $1 / $2 : 0) }' >"$work/pairs"
    local game bare ratio
    game=$(awk '{ print $1 }' "$work/pairs" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    bare=$(awk '{ print $2 }' "$work/pairs" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    ratio=$(awk '{ print $3 }' "$work/pairs" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    printf "%s: game %.1f %s, reference %.1f %s, ratio %.2f\n" "$1" "$game" "$3" "$bare" "$3" "$ratio"
}
figure "start-up to the mapped main window (goal ratio 1.20)" 1 ms
figure "resident memory after start-up (goal ratio 1.35)" 2 MiB
figure "of which anonymous" 3 MiB

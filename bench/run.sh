#!/usr/bin/env bash
# Every benchmark of the game in one run, each figure beside its reference:
#
#   bash bench/run.sh          (from anywhere; after a build with the default preset)
#
# It builds nothing: it runs what `cmake --build --preset default` left in build/default.
#   1. tilvo_bench: the evaluation of a spin (every stop combination) beside a reference
#      evaluation worked out straight from the ways rule in the same program, and a million-spin
#      headless autoplay session per payout level;
#   2. each bench/<dir>/run.sh that exists (start-up, animation, idle), which time the real
#      window on their own Xvfb, and sound, which measures the game's sound on a private
#      sound server beside the same server alone and beside paplay.
# Each part prints lines "<figure>: game <value> <unit>, reference <value> <unit>, ratio <r>"
# (or "goal <value>" instead of a reference); a table of all of them comes last.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench=$root/build/default/bench/tilvo_bench
if [[ ! -x $bench ]]; then
    echo "run.sh: $bench is missing; build first: cmake --preset default && cmake --build --preset default" >&2
    exit 1
fi
command -v awk >/dev/null || { echo "run.sh: needs awk" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figures=$work/figures
: >"$figures"

# Prints a figure line and keeps it for the table.
figure() {
    echo "$1" | tee -a "$figures"
}

# --- 1. tilvo_bench ----------------------------------------------------------------------------
# The evaluation: game and reference take turns over the repetitions, medians are compared.
echo "== evaluation (tilvo_bench, 7 interleaved repetitions, medians; reference: the ways rule"
echo "   read off the strip letters, in the same program)"
if ! "$bench" --benchmark_filter='^Evaluation' --benchmark_repetitions=7 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/evaluation.json" 2>"$work/evaluation.err"; then
    cat "$work/evaluation.err" >&2
    echo "run.sh: tilvo_bench failed" >&2
    exit 1
fi

# "name value" for every median: its real time (ns) and its win_sum counter.
awk '
    /"name":/ { gsub(/[",]/, "", $2); name = $2 }
    /"aggregate_name": "median"/ { median = 1 }
    /"real_time":/ && median { gsub(/,/, "", $2); print name, "time", $2 }
    /"win_sum":/ && median { gsub(/,/, "", $2); print name, "win_sum", $2 }
    /^    }/ { median = 0 }
' "$work/evaluation.json" >"$work/evaluation.txt"

value() {  # value <benchmark name prefix> <field>
    awk -v n="$1" -v f="$2" 'index($1, n) == 1 && $2 == f { print $3; exit }' "$work/evaluation.txt"
}

for ways in 25:243 1:3; do
    linecost=${ways%%:*}
    label=${ways##*:}
    game=$(value "EvaluationGame/linecost:$linecost/" time)
    reference=$(value "EvaluationReference/linecost:$linecost/" time)
    if [[ -z $game || -z $reference ]]; then
        echo "run.sh: no evaluation figures for linecost $linecost" >&2
        exit 1
    fi
    if [[ $(value "EvaluationGame/linecost:$linecost/" win_sum) != \
        $(value "EvaluationReference/linecost:$linecost/" win_sum) ]]; then
        echo "run.sh: the game and the reference disagree on the wins at linecost $linecost" >&2
        exit 1
    fi
    figure "$(awk -v g="$game" -v r="$reference" -v w="$label" 'BEGIN {
        printf "one %s-ways evaluation: game %.1f ns, reference %.1f ns, ratio %.2f\n", w, g, r, g / r }')"
    if [[ $label == 243 ]]; then
        figure "$(awk -v g="$game" 'BEGIN {
            printf "243-ways evaluations per second: game %.2f M/s, goal 10 M/s, ratio %.2f\n", 1000 / g, (1000 / g) / 10 }')"
    fi
done

# Autoplay: one session of a million paid spins per payout level on the fake ports.
echo "== autoplay (tilvo_bench, 1,000,000 paid spins per payout level)"
if ! "$bench" --benchmark_filter='^AutoplaySession' --benchmark_format=json \
    >"$work/autoplay.json" 2>"$work/autoplay.err"; then
    cat "$work/autoplay.err" >&2
    echo "run.sh: tilvo_bench failed" >&2
    exit 1
fi
awk '
    /"name":/ { gsub(/[",]/, "", $2); split($2, part, "/"); level = part[2] }
    /"spins_per_s":/ { gsub(/,/, "", $2); rate[level] = $2 }
    /"rtp":/ { gsub(/,/, "", $2); rtp[level] = $2 }
    END {
        split("5 3 2", order, " ")
        name[5] = "Realistic"; name[3] = "Loose"; name[2] = "Dream Machine !!"
        for (i = 1; i <= 3; ++i) {
            l = order[i]
            if (!(l in rate)) continue
            printf "autoplay spins per second, payout level %s (%s): game %.0f spins/s, return to player %.4f\n", l, name[l], rate[l], rtp[l]
        }
    }
' "$work/autoplay.json" | tee -a "$work/info"

# --- 2. the window benchmarks ------------------------------------------------------------------
for dir in startup animation idle sound; do
    script=$root/bench/$dir/run.sh
    if [[ ! -f $script ]]; then
        echo "== $dir: no bench/$dir/run.sh, skipped"
        continue
    fi
    echo "== $dir (bench/$dir/run.sh)"
    bash "$script" 2>"$work/$dir.err" | tee "$work/$dir.out"
    status=${PIPESTATUS[0]}
    if ((status != 0)); then
        echo "run.sh: bench/$dir/run.sh ended with status $status:" >&2
        tail -n 20 "$work/$dir.err" >&2
        echo "$dir: failed (status $status)" >>"$work/info"
        continue
    fi
    if ! grep -E '^[^:]+: game .*, (reference|goal) .*ratio' "$work/$dir.out" >>"$figures"; then
        echo "$dir: printed no figure lines" >>"$work/info"
    fi
done

# --- The table ---------------------------------------------------------------------------------
echo
echo "== all figures ($(date -u '+%Y-%m-%d %H:%M UTC'), nproc $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg))"
awk '
    {
        colon = index($0, ": game ")
        what = substr($0, 1, colon - 1)
        rest = substr($0, colon + 7)
        n = split(rest, parts, ", ")
        game = parts[1]; against = ""; ratio = ""
        for (i = 2; i <= n; ++i) {
            if (parts[i] ~ /^ratio /) ratio = substr(parts[i], 7)
            else if (against == "") against = parts[i]
        }
        rows[++count] = sprintf("%-48s | %-18s | %-40s | %s", substr(what, 1, 48), game, substr(against, 1, 40), ratio)
    }
    END {
        printf "%-48s | %-18s | %-40s | %s\n", "figure", "game", "reference or goal", "ratio"
        for (i = 1; i <= count; ++i) print rows[i]
    }
' "$figures"
if [[ -s $work/info ]]; then
    echo
    cat "$work/info"
fi

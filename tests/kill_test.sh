#!/usr/bin/env bash
# The real program under its own X server, playing autoplay, killed with SIGKILL at seeded
# random moments and started again each time.  After every kill the store must parse, no
# statistic may have gone back, and the credit must be what was put in, less what was staked,
# plus what was won (autoplay never gambles, so no stake is lost to a card).  A kill during a
# free-spin feature leaves it unfinished in the store; the next start must bank it before the
# machine shows, with the money still balanced.
#
#   bash tests/kill_test.sh PROGRAM [KILLS] [LONGEST_MS] [SEED] [SHORTEST_MS] [IN_FEATURE]
#
# Each run is killed SHORTEST_MS (default 100) to LONGEST_MS milliseconds (default 2100) after
# AUTO PLAY was pressed.  With IN_FEATURE (a number), at least that many kills must come during
# a feature: for PROGRAM slots-tilvo-feature, whose first paid spin starts one.  A busy machine
# may take longer than those moments to reach its feature, so the kills that came too early
# for one are made up by kills at random moments after the store first shows the feature under
# way.
#
# With KILL_TEST_SOUND=on in the environment the player has sound on, played through a private
# sound server, so every kill also ends the audio output while it plays.
#
# Exits 77 (skipped) only where Xvfb (or, with sound, the sound server) cannot start.
set -uo pipefail

game=${1:?usage: kill_test.sh PROGRAM [KILLS] [LONGEST_MS] [SEED] [SHORTEST_MS] [IN_FEATURE]}
kills=${2:-24}
longest=${3:-2100}
seed=${4:-20261214}
shortest=${5:-100}
in_feature_wanted=${6:-0}

fail() {
    echo "kill_test: $*" >&2
    exit 1
}

[[ -x $game ]] || fail "no program at $game"
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need Xvfb
command -v xdotool >/dev/null || fail "needs xdotool (scripts/test installs it)"

private_work

private_display_start || exit 77  # says why
private_home "$work"
mkdir -p "$XDG_CONFIG_HOME/SlotsTilvo"
store=$XDG_CONFIG_HOME/SlotsTilvo/sailing.conf
sound=0
if [[ ${KILL_TEST_SOUND:-} == on ]]; then
    private_sound_start || exit 77
    sound=-1
fi

# A player with credit for thousands of spins, the fastest reels; the autoplay notice has been
# shown, so the first press starts autoplay at once.
private_player Killed soundonoff="$sound" machinepay=5 reelspeed=1 amountinvested=500000 \
    bank=500000
printf '[bins]\nautoplay=true\n' >"$XDG_CONFIG_HOME/SlotsTilvo/tilvoslot.conf"

numbers=(howmanyspins amountinvested wager total games)
declare -A last
for key in "${numbers[@]}"; do last[$key]=0; done

# Reads the player's section of the store into `value`; fails unless every key is a number.
declare -A value
read_store() {
    value=()
    local line section=
    while IFS= read -r line; do
        line=${line%$'\r'}
        if [[ $line =~ ^\[(.*)\]$ ]]; then
            section=${BASH_REMATCH[1]}
        elif [[ $section == player1 && $line == *=* ]]; then
            value[${line%%=*}]=${line#*=}
        fi
    done <"$store"
    local key
    for key in "${numbers[@]}" bank soundonoff machinepay winroll reelspeed; do
        [[ ${value[$key]-} =~ ^-?[0-9]+$ ]] || {
            echo "key $key is '${value[$key]-<missing>}'"
            return 1
        }
    done
    [[ ${value[currentplayer]-} == Killed ]] || {
        echo "currentplayer is '${value[currentplayer]-<missing>}'"
        return 1
    }
}

# Whether the store holds a feature that is not banked yet (a missing key is one never written).
feature_unfinished() {
    [[ ${value[freespinsawarded]:-0} != 0 || ${value[freespinsplayed]:-0} != 0 ||
        ${value[freespinmode]:-0} != 0 ]]
}

# What a new start has left in the store by the time its machine shows: no unfinished feature,
# and the money still balanced.
check_started() {
    read_store >"$work/why" || fail "run $run (started): the store does not parse: $(cat "$work/why")"
    if feature_unfinished; then
        fail "run $run: the machine showed with a feature unfinished in the store: awarded ${value[freespinsawarded]}, played ${value[freespinsplayed]}, mode ${value[freespinmode]}"
    fi
    local expected=$((value[amountinvested] - value[wager] + value[total]))
    ((value[bank] == expected)) ||
        fail "run $run (started): bank ${value[bank]}, but invested ${value[amountinvested]} - wager ${value[wager]} + total ${value[total]} = $expected"
    local key
    for key in "${numbers[@]}"; do
        ((value[$key] >= last[$key])) ||
            fail "run $run (started): $key went back from ${last[$key]} to ${value[$key]}"
        last[$key]=${value[$key]}
    done
}

# The AUTO PLAY button: 8280, 7050 twips on the window's client area, 1530 x 630, at 15
# twips a pixel; the client area (12210 x 9030 twips) lies below the menu bar.
autoplay_x=$(((8280 + 1530 / 2) / 15))
autoplay_dy=$(((7050 + 630 / 2) / 15))
client_height=$((9030 / 15))

# Starts the program and presses AUTO PLAY as a player would: the pointer moved onto the
# button, then a click.
start_autoplay() {
    "$game" >>"$work/game.log" 2>&1 &
    game_pid=$!
    wid=$(private_window 120 "$game_pid" '^Current Player') || {
        cat "$work/game.log" >&2
        fail "run $run: the window did not show"
    }
    check_started
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local menubar=$((HEIGHT - client_height))
    xdotool mousemove --window "$wid" "$autoplay_x" $((menubar + autoplay_dy)) click 1
}

new_spin_saved() { read_store >/dev/null 2>&1 && ((value[games] > last[games])); }
feature_saved() { read_store >/dev/null 2>&1 && feature_unfinished; }

kill_game() {
    kill -9 "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
}

# What the store holds after a kill: it parses, nothing went back, and the money balances.
check_store() {
    local when=$1 key
    read_store >"$work/why" || fail "run $run ($when): the store does not parse: $(cat "$work/why")"
    for key in "${numbers[@]}"; do
        ((value[$key] >= last[$key])) ||
            fail "run $run ($when): $key went back from ${last[$key]} to ${value[$key]}"
    done
    local expected=$((value[amountinvested] - value[wager] + value[total]))
    ((value[bank] == expected)) ||
        fail "run $run ($when): bank ${value[bank]}, but invested ${value[amountinvested]} - wager ${value[wager]} + total ${value[total]} = $expected"
    ((value[games] > last[games])) && ((progressed++))
    local feature=
    if feature_unfinished; then
        ((in_feature++))
        feature=", inside a feature (${value[freespinsplayed]:-0} of ${value[freespinsawarded]:-0} free spins played)"
    fi
    echo "run $run: $when; games ${value[games]}, bank ${value[bank]}, total ${value[total]}, features ${value[howmanyspins]}$feature"
    for key in "${numbers[@]}"; do last[$key]=${value[$key]}; done
}

RANDOM=$seed
progressed=0
in_feature=0
started=$SECONDS
for ((run = 1; run <= kills; run++)); do
    start_autoplay
    moment=$((shortest + RANDOM % (longest - shortest + 1)))
    sleep "$((moment / 1000)).$(printf '%03d' $((moment % 1000)))"
    kill_game
    check_store "killed after $moment ms"
done

# The kills inside a feature that a busy machine's slow start left wanting: each run is killed
# at a random moment up to ten seconds after its feature is first seen in the store, in its
# award screens or its free spins (it lasts longer than that).
for ((extra = 0; in_feature < in_feature_wanted && extra < in_feature_wanted; extra++)); do
    start_autoplay
    private_wait 120 "$game_pid" feature_saved || fail "run $run: no feature came to the store"
    moment=$((RANDOM % 10000))
    sleep "$((moment / 1000)).$(printf '%03d' $((moment % 1000)))"
    kill_game
    check_store "killed $moment ms after its feature was saved"
    ((run++))
done

# The press must really start autoplay (on a busy machine the kills above may all come before
# the first spin is saved): one more run is killed only once a new spin is in the store.
start_autoplay
private_wait 120 "$game_pid" new_spin_saved
kill_game
before=$progressed
check_store "killed after its first saved spin"
((progressed > before)) || fail "the AUTO PLAY press did not start autoplay"
# A last start banks what the last kill left unfinished.
((run++))
start_autoplay
kill_game
((in_feature >= in_feature_wanted)) ||
    fail "only $in_feature kills came during a feature, $in_feature_wanted wanted"
echo "kill_test: $kills kills at random moments in $((SECONDS - started)) s, $progressed runs with new spins saved, $in_feature inside a feature; the money was kept every time"

#!/usr/bin/env bash
# No copy of the player store outside its folder: the real program, on a store of 8 MB, killed
# with SIGKILL at seeded moments of its start-up and of a save (a CREDIT click), and started
# again each time.  After every kill nothing that holds the store may be left in /dev/shm, the
# runtime folder or the temporary folder, and nothing named after the game in the last two (both
# private to this test).  A last start removes what the kills left beside the store, saves, and
# closes: the store holds the player and every line of the big section.
#
#   bash tests/store_copies_test.sh PROGRAM [KILLS] [LONGEST_MS] [SEED]
#
# Odd runs are killed 0 to LONGEST_MS (default 1500) milliseconds after the program starts,
# even runs as long after a CREDIT click once the machine shows.  One more run is killed as soon
# as a copy of the store shows outside its folder, or else once its machine shows.
#
# Exits 77 (skipped) only where Xvfb cannot start.
set -uo pipefail

game=${1:?usage: store_copies_test.sh PROGRAM [KILLS] [LONGEST_MS] [SEED]}
kills=${2:-8}
longest=${3:-1500}
seed=${4:-20261215}

fail() {
    echo "store_copies_test: $*" >&2
    exit 1
}

[[ -x $game ]] || fail "no program at $game"
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need Xvfb
command -v xdotool >/dev/null || fail "needs xdotool (scripts/test installs it)"

private_work

private_display_start || exit 77  # says why
private_home "$work"
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
folder=$XDG_CONFIG_HOME/SlotsTilvo
store=$folder/sailing.conf
mkdir -p "$folder"

# The player's name is this run's own, so a copy of this store is told from anything another
# program keeps in the shared folders.
marker="Copy check $$ $RANDOM$RANDOM"
entries=100000
private_player "$marker" soundonoff=0 machinepay=5 reelspeed=1 amountinvested=500000 bank=500000
{
    echo
    # A logbook kept by hand beside the profiles: 8 MB the game must keep and never copy out.
    awk -v n="$entries" 'BEGIN {
        print "[logbook]"
        for (i = 1; i <= n; i++)
            printf "entry%06d=fair winds and a following sea, all hands on deck, course set %06d\n", i, i
    }'
} >>"$store"
size=$(stat -c %s "$store")
((size > 8000000)) || fail "the store is only $size bytes"

# Files that hold this store outside its folder, and anything named after the game in the
# private runtime and temporary folders.
leftovers() {
    local place
    for place in /dev/shm/*tilvo* /tmp/*tilvo* "$XDG_RUNTIME_DIR" "$TMPDIR"; do
        [[ -e $place ]] || continue
        grep -rlsF -- "$marker" "$place" 2>/dev/null
    done
    find "$XDG_RUNTIME_DIR" "$TMPDIR" -mindepth 1 -iname '*tilvo*' 2>/dev/null
}
check_no_copy() {
    local found
    found=$(leftovers | sort -u)
    [[ -z $found ]] || fail "run $run ($1): left outside the store's folder: $found"
}


# The CREDIT +25 button: 9810, 7665 twips on the client area, 1530 x 630, at 15 twips a
# pixel; the client area (12210 x 9030 twips) lies below the menu bar.
credit_x=$(((9810 + 1530 / 2) / 15))
credit_dy=$(((7665 + 630 / 2) / 15))
client_height=$((9030 / 15))

start_game() {
    "$game" >>"$work/game.log" 2>&1 &
    game_pid=$!
}
wait_machine() {
    wid=$(private_window 60 "$game_pid" '^Current Player') || {
        cat "$work/game.log" >&2
        fail "run $run: the window did not show"
    }
}
click_credit() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    local menubar=$((HEIGHT - client_height))
    xdotool mousemove --window "$wid" "$credit_x" $((menubar + credit_dy)) click 1
}
kill_game() {
    kill -9 "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
}
pause_ms() { sleep "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"; }

RANDOM=$seed
started=$SECONDS
for ((run = 1; run <= kills; run++)); do
    moment=$((RANDOM % (longest + 1)))
    start_game
    if ((run % 2 == 1)); then
        when="killed $moment ms after its start"
    else
        wait_machine
        click_credit
        when="killed $moment ms after a CREDIT click"
    fi
    pause_ms "$moment"
    kill_game
    check_no_copy "$when"
    echo "run $run: $when; nothing left outside the store's folder"
done

# Killed at the moment a copy shows, if one ever does while the store is read.
copy_or_machine() {
    when="killed as a copy of the store showed"
    [[ -n $(leftovers) ]] && return 0
    when="killed once its machine showed"
    private_window_of "$game_pid" '^Current Player'
}
start_game
private_wait 60 "$game_pid" copy_or_machine || fail "run $run: the window did not show"
kill_game
check_no_copy "$when"
echo "run $run: $when; nothing left outside the store's folder"

# A last start removes the writes the kills left beside the store, saves a credit and closes.
((run++))
invested=$(private_stored amountinvested)
start_game
wait_machine
click_credit
saved() { [[ $(private_stored amountinvested) == $((invested + 25)) ]]; }
private_wait 60 "$game_pid" saved || fail "run $run: the CREDIT click was not saved"
kill -TERM "$game_pid"
private_ended "$game_pid" 60 || fail "run $run: SIGTERM did not end the game"
game_pid=
((private_status == 0)) || fail "run $run: the game ended with status $private_status"
check_no_copy "closed"
left=$(find "$folder" -name 'sailing.conf.*.new')
[[ -z $left ]] || fail "writes left beside the store after a start: $left"
[[ $(private_stored currentplayer) == "$marker" ]] || fail "the player's name is '$(private_stored currentplayer)'"
kept=$(grep -c '^entry[0-9]*=' "$store")
((kept == entries)) || fail "the store keeps $kept of the $entries lines of its logbook"
echo "store_copies_test: $kills kills at random moments and one at the first sign of a copy in $((SECONDS - started)) s; nothing of the $size-byte store was left outside its folder"

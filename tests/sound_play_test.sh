#!/usr/bin/env bash
# The game as it ships, with sound on, under its own X server and a private sound server,
# played as a player in a hurry plays it: BET 1, and a second click while the reels still turn,
# on DOUBLE UP or on the About menu.  The reels take no input until they rest: no gamble and no
# side window may open before the spin is over, the game must stay up (a sound asked for must
# never let the click in), the click is then taken as the player meant it (About opens; DOUBLE
# UP opens the gamble when the spin won), and the money must balance at the end.  First, a
# player with sound off: the audio module is never loaded for them.
#
# Every verdict is by what the game did, never by a clock, so a busy machine only makes it
# slower: the second click goes in once the game is seen in one of its sleeps (the frames of
# the reel animation, after the spin's start has let pending events run), and what it opens is
# a fault only when seen while the spin is not yet saved in the store (the store is read, then
# the screen looked at, then the store read again: both reads before the save means it opened
# before the save).  A spin is over once it is saved.
#
#   bash tests/sound_play_test.sh PROGRAM [SPINS]
#
# PROGRAM is slots-tilvo-seeded, the game with a random source of a fixed seed, so every run
# plays the same spins, none of which starts a free-spin feature.
# Exits 77 (skipped) only where Xvfb, the sound server or the screen tools are missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
game=${1:?usage: sound_play_test.sh PROGRAM [SPINS]}
spins=${2:-6}
private_need Xvfb xdotool import convert pulseaudio pactl
work=$(mktemp -d)
game_pid=
store=
private_at_exit 'rm -rf "$work"'
private_at_exit '[[ -n $game_pid ]] && kill -9 "$game_pid" 2>/dev/null'

fail() {
    echo "sound_play_test: $*" >&2
    if [[ -n $game_pid ]] && kill -0 "$game_pid" 2>/dev/null; then
        echo "the windows on the screen:" >&2
        xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
            echo "  $(xdotool getwindowname "$w" 2>/dev/null)" >&2
        done
    fi
    [[ -f $store ]] && { echo "the store:" >&2; sed 's/^/  /' "$store" >&2; }
    [[ -f $work/game.log ]] && cat "$work/game.log" >&2
    exit 1
}

private_display_start || exit 77
private_sound_start || exit 77
private_home "$work"
private_player Hurried
store=$private_store

# Starts the program and waits for its machine to show; sets game_pid and wid.
start_game() {
    "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    wid=$(private_window 60 "$game_pid" '^Current Player') || fail "the window did not show"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # Places on the window's client area (814 x 602 pixels), below the menu bar.
    menubar=$((HEIGHT - 602))
}
module_loaded() { grep -q 'libtilvo-sound' "/proc/$game_pid/maps"; }

click() { xdotool mousemove --window "$wid" "$1" $((menubar + $2)) click 1; }
menu() { xdotool mousemove --window "$wid" "$1" $((menubar / 2)) click 1; }
bet1() { click 93 533; }
double_up() { click 705 491; }
take_win() { click 346 313; }
about_menu() { menu 27; }
exit_menu() { menu 198; }

# Whether the gamble's panel covers the reels: three of its places dark and two of its green
# felt, a colour no symbol of the reels has, so a frame of turning reels is never taken for it.
gamble_shown() {
    import -window "$wid" "$work/shot.png" 2>/dev/null || return 1
    local p x y format=
    for p in 250,421 300,366 440,421 230,231 460,281; do
        x=${p%,*} y=$((menubar + ${p#*,}))
        format+="%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]\n"
    done
    convert "$work/shot.png" -format "$format" info: 2>/dev/null | awk '
        NR <= 3 && ($1 + $2 + $3) / 3 < 60 { dark++ }
        NR > 3 && $2 > $1 + 30 && $2 > $3 + 10 { felt++ }
        END { exit !(dark == 3 && felt == 2) }'
}
about_window() { xdotool search --onlyvisible --name '^About' 2>/dev/null | head -n 1; }

about_shown() { [[ -n $(about_window) ]]; }
about_gone() { ! about_shown; }
gamble_gone() { ! gamble_shown; }
# waitfor SECONDS COMMAND...: whether COMMAND succeeds within SECONDS while the game runs; the
# limits only catch a game that hangs.
waitfor() { private_wait "$1" "$game_pid" "${@:2}"; }
spin_saved() { (($(private_stored games 0) >= spin)); }

# Whether the game's thread is in one of its sleeps now, by the wait the kernel names for it.
# Outside a spin's animation (and a feature's pauses) the game never sleeps: it waits for
# events.
game_sleeps() {
    local wchan=
    read -r wchan <"/proc/$game_pid/wchan" 2>/dev/null  # a name without a line end
    [[ $wchan == *nanosleep* ]]
}
# Whether the kernel tells this test which wait a process is in, tried on a sleep of its own.
sleeps_seen() {
    sleep 30 &
    local probe=$! seen=1
    if private_wait 10 "$probe" eval '[[ $(cat "/proc/$probe/wchan" 2>/dev/null) == *nanosleep* ]]'; then seen=0; fi
    kill "$probe"
    wait "$probe" 2>/dev/null
    return $seen
}
turning_or_saved() { game_sleeps || spin_saved; }

# Looks with LOOK until the spin is saved: what the click opens, seen while the store says
# before and after the look that the spin is not saved yet, was opened before the save.
watch_until_saved() {
    local look=$1 opened=$2
    while ! spin_saved; do
        private_alive "$game_pid" || fail "spin $spin: the game ended after a click on $what"
        if "$look"; then
            spin_saved || fail "spin $spin: $opened opened while the reels turned (before the spin was saved)"
        fi
        ((SECONDS < give_up)) || fail "spin $spin was not saved within $hang_s s"
        sleep 0.05
    done
}
hang_s=120

sed 's/^soundonoff=.*/soundonoff=0/' "$store" >"$work/quiet.conf"
cp "$store" "$work/sounding.conf"
cp "$work/quiet.conf" "$store"
start_game
# A whole spin with sound off asks for no sound: nothing may load the output.
spin=1
bet1
waitfor "$hang_s" spin_saved || fail "the spin with sound off was not saved"
module_loaded && fail "the audio module was loaded for a player with sound off"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
echo "with sound off the audio module is never loaded"
cp "$work/sounding.conf" "$store"
rm -f "$XDG_CONFIG_HOME/SlotsTilvo/slots-tilvo.lock"

if sleeps_seen; then
    see_sleeps=1
else
    see_sleeps=
    echo "the kernel does not tell which wait a process is in: the second click goes in 1 s after the first"
fi
start_game
# The start-up's sound loads the audio output.
waitfor "$hang_s" module_loaded || fail "the audio module was not loaded for a player with sound on"
in_time=0
for ((spin = 1; spin <= spins; spin++)); do
    total_before=$(private_stored total 0)
    give_up=$((SECONDS + hang_s))
    bet1
    if [[ -n $see_sleeps ]]; then
        waitfor "$hang_s" turning_or_saved || fail "spin $spin: the game neither turned its reels nor saved a spin"
    else
        sleep 1
    fi
    if spin_saved; then
        when="after the spin had ended (the machine was too busy to click in time)"
    else
        when="while the reels turned"
        ((in_time += 1))
    fi
    if ((spin % 2)); then what="DOUBLE UP"; double_up; else what="About"; about_menu; fi
    if [[ $what == About ]]; then
        watch_until_saved about_shown About
    else
        watch_until_saved gamble_shown "the gamble"
    fi
    (($(private_stored howmanyspins 0) == 0)) ||
        fail "spin $spin started a free-spin feature: the seeded spins have changed, choose another seed"
    # The click waited for the reels and is taken now: put away what it opened, as the player
    # would, with the mouse.
    if [[ $what == About ]]; then
        waitfor "$hang_s" about_shown || fail "spin $spin: the click on About was lost"
        opened=About
        xdotool mousemove --window "$(about_window)" 322 27 click 1
        waitfor "$hang_s" about_gone || fail "spin $spin: About did not close by its OK button"
    else
        # The click on DOUBLE UP has been handled once a click on About, which the game takes
        # after it, has opened About; only then is the gamble's panel looked at.
        about_menu
        waitfor "$hang_s" about_shown || fail "spin $spin: a click on About after the spin was lost"
        xdotool mousemove --window "$(about_window)" 322 27 click 1
        waitfor "$hang_s" about_gone || fail "spin $spin: About did not close by its OK button"
        # A spin that won must take the click; one that lost may too (DOUBLE UP stays lit after
        # a win that the payout level drew again).
        if gamble_shown; then
            opened="the gamble"
            take_win
            waitfor "$hang_s" gamble_gone || fail "spin $spin: the gamble did not close by its take-win button"
        else
            (($(private_stored total 0) > total_before)) && fail "spin $spin: the spin won, but the click on DOUBLE UP was lost"
            opened=nothing
        fi
    fi
    echo "spin $spin: a click on $what $when waited for the spin to be saved (then opened $opened)"
done
((in_time > 0)) || echo "no click came while the reels turned: the machine was too busy to test that"

exit_menu
private_ended "$game_pid" "$hang_s" || fail "the game did not end by its Exit menu"
game_pid=
((private_status == 0)) || fail "the game ended with status $private_status"

invested=$(private_stored amountinvested 0) wager=$(private_stored wager 0) total=$(private_stored total 0) bank=$(private_stored bank 0)
expected=$((invested - wager + total))
(($(private_stored games 0) == spins)) || fail "$spins spins played, the store counts $(private_stored games 0)"
((bank == expected)) ||
    fail "bank $bank, but invested $invested - wager $wager + total $total = $expected"
echo "sound_play_test: $spins spins with sound on, $in_time clicks while the reels turned; bank $bank, the money balances"
echo "1 passed, 0 failed"

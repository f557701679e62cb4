#!/usr/bin/env bash
# The game as it ships, with sound on, under its own X server and a private sound server,
# played as a player in a hurry plays it: BET 1 at the fastest reels, and a second click 1 s
# later, while the reels still turn, on DOUBLE UP or on the About menu.  The reels take no input
# until they rest: no gamble and no side window may open while they turn, the game must stay up
# (a sound asked for must never let the click in), the click is then taken as the player meant
# it (About opens; DOUBLE UP opens the gamble when the spin won), and the money must balance at
# the end.  First, a player with sound off: the audio module is never loaded for them.
#
#   bash tests/sound_play_test.sh PROGRAM [SPINS] [SETTLE_S]
#
# PROGRAM is slots-tilvo-seeded, the game with a random source of a fixed seed, so every run
# plays the same spins, none of which starts a free-spin feature.  SETTLE_S (default 3) is how
# long after the second click the player waits for the spin to end.
# Exits 77 (skipped) only where Xvfb, the sound server or the screen tools are missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
game=${1:?usage: sound_play_test.sh PROGRAM [SPINS] [SETTLE_S]}
spins=${2:-6}
settle=${3:-3}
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
mkdir -p "$XDG_CONFIG_HOME/SlotsTilvo"
store=$XDG_CONFIG_HOME/SlotsTilvo/sailing.conf
cat >"$store" <<'EOF2'
[player1]
howmanyspins=0
soundonoff=-1
machinepay=2
winroll=0
reelspeed=10
amountinvested=100000
wager=0
total=0
bank=100000
games=0
currentplayer=Hurried
EOF2

# Starts the program and waits for its machine to show; sets game_pid and wid.
start_game() {
    "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    wid=$(private_window 20 "$game_pid" '^Current Player') || fail "the window did not show"
}
module_loaded() { grep -q 'libtilvo-sound' "/proc/$game_pid/maps"; }

sed 's/^soundonoff=.*/soundonoff=0/' "$store" >"$work/quiet.conf"
cp "$store" "$work/sounding.conf"
cp "$work/quiet.conf" "$store"
start_game
sleep 2
module_loaded && fail "the audio module was loaded for a player with sound off"
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
echo "with sound off the audio module is never loaded"
cp "$work/sounding.conf" "$store"
rm -f "$XDG_CONFIG_HOME/SlotsTilvo/slots-tilvo.lock"

start_game
eval "$(xdotool getwindowgeometry --shell "$wid")"
# Places on the window's client area (814 x 602 pixels), below the menu bar.
menubar=$((HEIGHT - 602))
click() { xdotool mousemove --window "$wid" "$1" $((menubar + $2)) click 1; }
menu() { xdotool mousemove --window "$wid" "$1" $((menubar / 2)) click 1; }
bet1() { click 93 533; }
double_up() { click 705 491; }
take_win() { click 346 313; }
about_menu() { menu 27; }
exit_menu() { menu 198; }

# Whether the gamble's panel covers the reels: three of its dark places all dark.
gamble_shown() {
    import -window "$wid" "$work/shot.png" 2>/dev/null || return 1
    local p dark=0
    for p in 250,$((menubar + 421)) 300,$((menubar + 366)) 440,$((menubar + 421)); do
        convert "$work/shot.png" -format "%[fx:255*(r+g+b)/3 < 60 ? 1 : 0]" \
            -crop "1x1+${p%,*}+${p#*,}" info: 2>/dev/null | grep -q 1 && ((dark++))
    done
    ((dark == 3))
}
# stored KEY: the player's value in the store now (0 when it is not there yet).
stored() {
    awk -F= -v key="$1" '/^\[/ { in1 = ($0 == "[player1]") } in1 && $1 == key { v = $2 } END { print v + 0 }' "$store"
}
about_window() { xdotool search --onlyvisible --name '^About' 2>/dev/null | head -n 1; }

about_shown() { [[ -n $(about_window) ]]; }
about_gone() { ! about_shown; }
gamble_gone() { ! gamble_shown; }
# waitfor SECONDS COMMAND...: whether COMMAND succeeds within SECONDS while the game runs.
waitfor() { private_wait "$1" "$game_pid" "${@:2}"; }
spin_saved() { (($(stored games) >= spin)); }

sleep 1.5  # the start-up's sound, and the audio output loaded
module_loaded || fail "the audio module was not loaded for a player with sound on"
for ((spin = 1; spin <= spins; spin++)); do
    total_before=$(stored total)
    bet1
    sleep 1.0
    if ((spin % 2)); then what="DOUBLE UP"; double_up; else what="About"; about_menu; fi
    sleep 0.4
    kill -0 "$game_pid" 2>/dev/null || fail "spin $spin: the game ended after a click on $what while the reels turned"
    gamble_shown && fail "spin $spin: the gamble opened while the reels turned"
    about_shown && fail "spin $spin: About opened while the reels turned"
    sleep "$settle"
    # A busy machine may take longer: the spin is over once it is saved.
    waitfor 15 spin_saved
    kill -0 "$game_pid" 2>/dev/null || fail "spin $spin: the game ended"
    spin_saved || fail "spin $spin was not played"
    (($(stored howmanyspins) == 0)) ||
        fail "spin $spin started a free-spin feature: the seeded spins have changed, choose another seed"
    # The click waited for the reels and is taken now: put away what it opened, as the player
    # would, with the mouse.
    if [[ $what == About ]]; then
        waitfor 10 about_shown || fail "spin $spin: the click on About was lost"
        opened=About
        xdotool mousemove --window "$(about_window)" 322 27 click 1
        waitfor 10 about_gone || fail "spin $spin: About did not close by its OK button"
    else
        # A spin that won must take the click; one that lost may too (DOUBLE UP stays lit after
        # a win that the payout level drew again), so that one is only looked at for a while.
        if (($(stored total) > total_before)); then
            waitfor 10 gamble_shown || fail "spin $spin: the spin won, but the click on DOUBLE UP was lost"
        fi
        if waitfor 2 gamble_shown; then
            opened="the gamble"
            take_win
            waitfor 10 gamble_gone || fail "spin $spin: the gamble did not close by its take-win button"
        else
            opened=nothing
        fi
    fi
    echo "spin $spin: a click on $what while the reels turned waited for them (then opened $opened)"
done

exit_menu
private_ended "$game_pid" 10 || fail "the game did not end by its Exit menu"
game_pid=
((private_status == 0)) || fail "the game ended with status $private_status"

invested=$(stored amountinvested) wager=$(stored wager) total=$(stored total) bank=$(stored bank)
expected=$((invested - wager + total))
(($(stored games) == spins)) || fail "$spins spins played, the store counts $(stored games)"
((bank == expected)) ||
    fail "bank $bank, but invested $invested - wager $wager + total $total = $expected"
echo "sound_play_test: $spins spins with sound on and a click while the reels turned; bank $bank, the money balances"
echo "1 passed, 0 failed"

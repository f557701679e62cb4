#!/usr/bin/env bash
# A sound server that stops answering (stopped with SIGSTOP, as a hung server is) never keeps
# the game from ending: the real program, sound on, plays a spin, the server is stopped, and the
# player leaves by the Exit menu (the close box's path) or the desktop sends SIGTERM.  The
# program must save the profile at its exit and end with status 0 within 2 s of that save: a
# sound server that does not answer is left behind, where libpulse's own waits would keep the
# process alive for a minute.
#
#   bash tests/sound_exit_test.sh PROGRAM menu|sigterm
#
# PROGRAM is slots-tilvo-seeded, whose first spin starts no free-spin feature.
# Exits 77 (skipped) only where Xvfb, xdotool or the sound server are missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
game=${1:?usage: sound_exit_test.sh PROGRAM menu|sigterm}
way=${2:?usage: sound_exit_test.sh PROGRAM menu|sigterm}
[[ $way == menu || $way == sigterm ]] || { echo "sound_exit_test: no way '$way'" >&2; exit 2; }
private_need Xvfb xdotool pulseaudio pactl
work=$(mktemp -d)
game_pid=
private_at_exit 'rm -rf "$work"'
private_at_exit '[[ -n $game_pid ]] && kill -9 "$game_pid" 2>/dev/null'

fail() {
    echo "sound_exit_test ($way): $*" >&2
    if [[ -n $game_pid ]] && private_alive "$game_pid"; then
        echo "where the program's threads wait:" >&2
        for task in /proc/"$game_pid"/task/*; do
            echo "  $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)" >&2
        done
    fi
    [[ -f $store ]] && { echo "the store:" >&2; sed 's/^/  /' "$store" >&2; }
    [[ -f $work/game.log ]] && sed 's/^/  game: /' "$work/game.log" >&2
    exit 1
}

private_display_start || exit 77
private_sound_start || exit 77
private_home "$work"
private_player Leaving
store=$private_store

module_loaded() { grep -q 'libtilvo-sound' "/proc/$game_pid/maps" 2>/dev/null; }
spin_saved() { (($(private_stored games 0) >= 1)); }
# A save writes a new file and renames it over the store.  Its inode number alone may be one the
# file system gives again, so a save is known by the file and the time it was written.
written() { stat -c '%i %y' "$store" 2>/dev/null; }
store_replaced() { [[ $(written) != "$saved" ]]; }

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
wid=$(private_window 30 "$game_pid" '^Current Player') || fail "the window did not show"
eval "$(xdotool getwindowgeometry --shell "$wid")"
menubar=$((HEIGHT - 602))
# The start-up's sound loads the audio output.
private_wait 20 "$game_pid" module_loaded || fail "the audio module was not loaded for a player with sound on"

xdotool mousemove --window "$wid" 93 $((menubar + 533)) click 1  # BET 1
private_wait 30 "$game_pid" spin_saved || fail "the spin was not saved"
saved=$(written)

kill -STOP "$private_sound_pid"
# Resumed before the helper ends the server, which a stopped process would not notice.
private_at_exit 'kill -CONT "$private_sound_pid" 2>/dev/null'
case $way in
    menu) xdotool mousemove --window "$wid" 198 $((menubar / 2)) click 1 ;;  # &Exit
    sigterm) kill -TERM "$game_pid" ;;
esac
# The exit's save is the moment the game's own shutdown is done; the bound runs from there.
private_wait 30 "$game_pid" store_replaced
store_replaced || fail "the profile was not saved at exit"
private_ended "$game_pid" 2 ||
    fail "the program still ran 2 s after it saved at exit, with the sound server stopped"
game_pid=
((private_status == 0)) || fail "the program ended with status $private_status"

invested=$(private_stored amountinvested 0) wager=$(private_stored wager 0) total=$(private_stored total 0) bank=$(private_stored bank 0)
(($(private_stored games 0) == 1)) || fail "one spin played, the store counts $(private_stored games 0)"
((bank == invested - wager + total)) ||
    fail "bank $bank, but invested $invested - wager $wager + total $total"
echo "with the sound server stopped, the $way exit saved the profile (bank $bank) and ended with status 0"
echo "1 passed, 0 failed"

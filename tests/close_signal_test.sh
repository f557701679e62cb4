#!/usr/bin/env bash
# SIGTERM (what a logout or a shutdown sends) during a free-spin feature, after the player chose
# "Large Size 800X600": the program closes as through its close box.  The feature is played out
# and banked, the display is back at the mode it had, the lock is let go and the exit status is
# 0.  Runs inside display_mode_test.sh, whose private X server offers 800x600 with 1024x768 in
# force; skipped (exit 77) without xdotool.
#
#   display_mode_test.sh bash close_signal_test.sh PROGRAM
#
# PROGRAM is the game whose first paid spin starts a feature (slots-tilvo-feature).
set -uo pipefail

game=${1:?usage: close_signal_test.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need xdotool

fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/game.log ]] && sed 's/^/  game: /' "$work/game.log" >&2
    exit 1
}

private_work

export XDG_CONFIG_HOME=$work/config
private_player Signalled machinepay=5 soundonoff=0 reelspeed=1
store=$private_store
lock=$XDG_CONFIG_HOME/SlotsTilvo/slots-tilvo.lock

current_mode() { xrandr | awk '$2 ~ /\*/ { print $1 }'; }
mode_is() { [[ $(current_mode) == "$1" ]]; }

feature_under_way() { (($(private_stored freespinsplayed || echo 0) >= 1)) 2>/dev/null; }

# click WINDOW X Y: a player's click at client pixel X, Y of the window.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

[[ $(current_mode) == 1024x768 ]] || fail "the X server is not at 1024x768: $(current_mode)"

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
main=$(private_window 120 "$game_pid" '^Current Player')
[[ -n $main ]] || fail "the machine did not show"
eval "$(xdotool getwindowgeometry --shell "$main")"
menubar=$((HEIGHT - 9030 / 15))

# Options, then "Large Size 800X600" (the Screen Size frame at 6400, 455; the button at 50, 800
# in it; 1900 x 300 twips).
xdotool windowfocus --sync "$main" key alt+o
options=$(private_window 60 "$game_pid" '^Tilvo Options$')
[[ -n $options ]] || fail "the options window did not open"
click "$options" $(((6400 + 50 + 950) / 15)) $(((455 + 800 + 150) / 15))
private_wait 60 "$game_pid" mode_is 800x600 ||
    fail "Large Size 800X600 did not switch the display: $(current_mode)"

# Bet 1 Coin (630, 7665; 1530 x 630 twips below the menu bar): three lighthouses.
click "$main" $(((630 + 765) / 15)) $((menubar + (7665 + 315) / 15))
private_wait 120 "$game_pid" feature_under_way
played=$(private_stored freespinsplayed)
awarded=$(private_stored freespinsawarded)
((played >= 1 && awarded > played)) 2>/dev/null ||
    fail "no free spins under way: awarded '$awarded', played '$played'"
echo "SIGTERM with $played of $awarded free spins played, the display at $(current_mode)"

pid=$game_pid
kill -TERM "$pid"
private_ended "$game_pid" 120 || fail "the program did not end within 120 s of SIGTERM"
game_pid=
((private_status == 0)) || fail "exit status $private_status after SIGTERM"
[[ $(current_mode) == 1024x768 ]] || fail "the display was left at $(current_mode)"
# The lock is gone, or (where the lock is one the kernel holds) nobody holds it.
if [[ -e $lock ]]; then
    flock -n -E 99 "$lock" true || fail "the lock is still held"
    grep -qx "$pid" "$lock" 2>/dev/null && fail "the lock file still names the program"
fi
[[ $(private_stored freespinsawarded) == 0 && $(private_stored freespinsplayed) == 0 ]] ||
    fail "the feature was not banked: awarded '$(private_stored freespinsawarded)', played '$(private_stored freespinsplayed)'"
bank=$(private_stored bank) invested=$(private_stored amountinvested) wager=$(private_stored wager) total=$(private_stored total)
((bank == invested - wager + total)) ||
    fail "bank $bank, but invested $invested - wager $wager + total $total"
(($(private_stored howmanyspins) == 1)) || fail "howmanyspins is '$(private_stored howmanyspins)'"
echo "closed with status 0: display 1024x768, feature banked, bank $bank, total $total"

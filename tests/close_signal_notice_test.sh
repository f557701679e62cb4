#!/usr/bin/env bash
# SIGTERM (what a logout or a shutdown sends) while the autoplay notice waits for its answer:
# the real program on a private X server answers the notice as its close button would and
# closes as through its close box, within 2 s of the signal, with status 0, no spin started and
# the money balanced in the store.  Skipped (exit 77) where Xvfb or xdotool is missing.
#
#   close_signal_notice_test.sh PROGRAM
set -uo pipefail

game=${1:?usage: close_signal_notice_test.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need Xvfb xdotool

private_work

fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/game.log ]] && sed 's/^/  game: /' "$work/game.log" >&2
    exit 1
}

private_display_start || fail "no private X server"
private_home "$work"
# A player with credit who has never used autoplay, so AUTO PLAY first shows its notice.
private_player Logout machinepay=5 soundonoff=0 reelspeed=1 amountinvested=5000 bank=5000
store=$private_store


"$game" >"$work/game.log" 2>&1 &
game_pid=$!
main=$(private_window 30 "$game_pid" '^Current Player') || fail "the machine did not show"
eval "$(xdotool getwindowgeometry --shell "$main")"
# AUTO PLAY: 8280, 7050 twips (1530 x 630) in the client area, below the menu bar.
xdotool mousemove --sync --window "$main" $(((8280 + 1530 / 2) / 15)) \
    $((HEIGHT - 9030 / 15 + (7050 + 630 / 2) / 15)) click 1
private_window 10 "$game_pid" '^Slots Tilvo$' >/dev/null || fail "AUTO PLAY showed no notice"

kill -TERM "$game_pid"
# A close that waits for the notice's answer never comes by itself.
private_ended "$game_pid" 2 || fail "the program did not end within 2 s of SIGTERM"
game_pid=
((private_status == 0)) || fail "exit status $private_status after SIGTERM"
[[ $(private_stored games) == 0 ]] || fail "a spin was played after the signal: games '$(private_stored games)'"
bank=$(private_stored bank) invested=$(private_stored amountinvested) wager=$(private_stored wager) total=$(private_stored total)
((bank == 5000 && bank == invested - wager + total)) ||
    fail "bank $bank, invested $invested, wager $wager, total $total"
echo "closed with status 0 with the notice open: bank $bank, no spin"

#!/usr/bin/env bash
# The machine's window on a desktop with a window manager (openbox): it first shows at the top
# left corner, stays wherever the player moves it through a spin and through Options opened and
# closed, and goes back to the corner when the player chooses a screen size, as the game places
# it then.  Runs inside display_mode_test.sh, whose private X server offers 800x600 with
# 1024x768 in force; skipped (exit 77) without xdotool, xprop, xwininfo or openbox.
#
#   display_mode_test.sh bash window_place_test.sh PROGRAM
set -uo pipefail

game=${1:?usage: window_place_test.sh PROGRAM}
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need xdotool xprop xwininfo openbox

private_work

fail() {
    echo "FAIL: $*" >&2
    [[ -s $work/game.log ]] && sed 's/^/  game: /' "$work/game.log" >&2
    exit 1
}

private_wm_start || fail "no window manager"

export XDG_CONFIG_HOME=$work/config
private_player Mover machinepay=5 soundonoff=0 reelspeed=1 amountinvested=5000 bank=5000
store=$private_store

current_mode() { xrandr | awk '$2 ~ /\*/ { print $1 }'; }
mode_is() { [[ $(current_mode) == "$1" ]]; }
spun() { [[ $(private_stored games) == 1 ]]; }

# The window manager's frame round the machine: its left and top edges, once it is framed.
framed() {
    local extents
    extents=$(xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
    [[ -n $extents ]] || return 1
    IFS=', ' read -r frame_left _ frame_top _ <<<"$extents"
}
# Where the machine stands on the screen: its frame's top left corner, as "X,Y".  (xdotool's
# own position of a framed window adds the frame's edges to the client area's place.)
where() {
    xwininfo -id "$main" | awk -v l="$frame_left" -v t="$frame_top" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        END { print x - l "," y - t }'
}
at() { [[ $(where) == "$1" ]]; }
away_from() { ! at "$1"; }
gone() { ! xdotool search --all --onlyvisible --pid "$game_pid" --name "$1" >/dev/null 2>&1; }
keys() { local w=$1; shift; xdotool windowfocus --sync "$w" key "$@"; }
click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

# The player moves the machine to X, Y, as a drag of its title bar does; where it then stands
# is the player's place for it.
drag() {
    local before
    before=$(where)
    xdotool windowmove "$main" "$1" "$2"
    private_wait 10 "$game_pid" away_from "$before" ||
        fail "the window manager did not move the machine to $1,$2: it is at $(where)"
    moved=$(where)
}
stays() {
    at "$moved" || fail "the machine left the place the player gave it ($moved) $1: it is at $(where)"
    echo "the machine stayed at $moved $1"
}
open_options() {
    keys "$main" alt+o
    options=$(private_window 10 "$game_pid" '^Tilvo Options$') || fail "Options did not open"
}

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
main=$(private_window 30 "$game_pid" '^Current Player') || fail "the machine did not show"
private_wait 10 "$game_pid" framed || fail "the window manager did not frame the machine"
# The window manager would put a window that asks for no place of its own elsewhere.
at 0,0 || fail "the machine first showed at $(where), not at the top left corner"
eval "$(xdotool getwindowgeometry --shell "$main")"
menubar=$((HEIGHT - 9030 / 15))

drag 200 110
# Bet 1 Coin (630, 7665; 1530 x 630 twips below the menu bar); the spin is saved as it settles.
click "$main" $(((630 + 765) / 15)) $((menubar + (7665 + 315) / 15))
private_wait 30 "$game_pid" spun || fail "the spin was not played"
stays "through a spin"

open_options
# O.K. closes Options: 180, 4400 twips in its client area, 4335 x 430.
click "$options" $(((180 + 4335 / 2) / 15)) $(((4400 + 430 / 2) / 15))
private_wait 10 "$game_pid" gone '^Tilvo Options$' || fail "O.K. did not close Options"
stays "through Options"

# Each screen size (the Screen Size frame at 6400, 455 in Options; its buttons 1900 x 300 twips
# at 50, 800 and 50, 300 in it) puts the machine back at the corner.
for choice in "Large Size 800X600:800:800x600" "Origonal Screen Size:300:1024x768"; do
    IFS=: read -r button top mode <<<"$choice"
    drag 120 70
    open_options
    click "$options" $(((6400 + 50 + 950) / 15)) $(((455 + top + 150) / 15))
    private_wait 10 "$game_pid" gone '^Tilvo Options$' || fail "$button did not close Options"
    private_wait 10 "$game_pid" mode_is "$mode" ||
        fail "$button left the display at $(current_mode), not at $mode"
    private_wait 10 "$game_pid" at 0,0 ||
        fail "$button left the machine at $(where), not at the top left corner"
    echo "$button put the machine back at the top left corner"
done

kill -TERM "$game_pid"
private_ended "$game_pid" 30 || fail "the program did not end on SIGTERM"
game_pid=
((private_status == 0)) || fail "exit status $private_status"

#!/usr/bin/env bash
# The side windows and message boxes belong to the window they open over, as the window system
# sees it: the real program on a private X server, opened by the player's keys and clicks, and
# each window's WM_TRANSIENT_FOR read with xprop.  Options, About and the pay table belong to
# the main window, a message box to the window in front when it comes (the main window, or an
# open side window); the side windows' places and sizes are the game's.  Skipped (exit 77)
# where Xvfb, xdotool or xprop is missing.
set -euo pipefail
game=$1
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need Xvfb xdotool xprop

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
private_at_exit cleanup
private_display_start || { echo "FAIL: Xvfb did not start"; exit 1; }
private_home "$work"
mkdir -p "$XDG_CONFIG_HOME/SlotsTilvo"
# A player with credit who has never used autoplay, so AUTO PLAY first shows its notice.
printf '[player1]\nbank=5000\ncurrentplayer=Skipper\nsoundonoff=0\n' \
    >"$XDG_CONFIG_HOME/SlotsTilvo/sailing.conf"

fail() { echo "FAIL: $*"; exit 1; }
gone() {
    local end=$((SECONDS + 60))
    while ((SECONDS < end)); do
        xdotool search --all --onlyvisible --pid "$pid" "$@" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}
# The window a window belongs to, as a number; empty when it belongs to none.
owner() {
    local id
    id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p')
    [[ -n $id ]] && echo $((id))
    return 0
}
# belongs <name> <window> <owner name> <owner window>
belongs() {
    local found
    found=$(owner "$2")
    [[ $found == "$4" ]] || fail "$1 belongs to '${found:-no window}', not to $3 ($4)"
    echo "$1 belongs to $3"
}
# placed <name> <window> <x> <y> <width> <height>: the window's client area on the screen.
placed() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$2")"
    [[ "$X,$Y ${WIDTH}x$HEIGHT" == "$3,$4 $5x$6" ]] ||
        fail "$1 is at $X,$Y ${WIDTH}x$HEIGHT, not at $3,$4 $5x$6"
}
# Keys and clicks go to a window as the player gives them: focus first, then the input.
keys() { local w=$1; shift; xdotool windowfocus --sync "$w" key "$@"; }
clickat() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

"$game" 2>"$work/game.err" &
pid=$!
pids+=("$pid")
main=$(private_window 120 "$pid" '^Current Player') ||
    fail "the machine did not show: $(cat "$work/game.err")"
[[ -z $(owner "$main") ]] || fail "the main window belongs to another window"

# Options, from its menu key; an empty name entered there is refused by a message box that
# belongs to the options window.
keys "$main" alt+o
options=$(private_window 60 "$pid" '^Tilvo Options$') || fail "Options did not open"
belongs "Options" "$options" "the main window" "$main"
placed "Options" "$options" 0 0 $((8580 / 15)) $((4890 / 15))
keys "$options" Return
box=$(private_window 60 "$pid" '^Slots_Tilvo$') || fail "no message for an empty name"
belongs "The message of Options" "$box" "the options window" "$options"
keys "$box" Return
gone --name '^Slots_Tilvo$' || fail "the message did not close"
# O.K. closes Options: 180, 4400 twips in its client area, 4335 x 430.
clickat "$options" $(((180 + 4335 / 2) / 15)) $(((4400 + 430 / 2) / 15))
gone --name '^Tilvo Options$' || fail "O.K. did not close Options"

keys "$main" alt+a
about=$(private_window 60 "$pid" '^About ') || fail "About did not open"
belongs "About" "$about" "the main window" "$main"
placed "About" "$about" 0 0 $((5910 / 15)) $((1815 / 15))
keys "$about" Escape
gone --name '^About ' || fail "Esc did not close About"

keys "$main" alt+p
pays=$(private_window 60 "$pid" '^PAYTABLE$') || fail "the pay table did not open"
belongs "The pay table" "$pays" "the main window" "$main"
placed "The pay table" "$pays" 0 0 $((7485 / 15)) $((5640 / 15))
# Its close button: 6315, 60 twips, 1095 x 495.
clickat "$pays" $(((6315 + 1095 / 2) / 15)) $(((60 + 495 / 2) / 15))
gone --name '^PAYTABLE$' || fail "the pay table did not close"

# AUTO PLAY's notice, a message over the main window: the button lies at 8280, 7050 twips
# (1530 x 630) in the client area, which lies below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$main")"
clickat "$main" $(((8280 + 1530 / 2) / 15)) $((HEIGHT - 9030 / 15 + (7050 + 630 / 2) / 15))
notice=$(private_window 60 "$pid" '^Slots Tilvo$') || fail "AUTO PLAY showed no notice"
belongs "The autoplay notice" "$notice" "the main window" "$main"
keys "$notice" Return
echo "every side window and message belongs to the window it opens over"

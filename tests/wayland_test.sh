#!/usr/bin/env bash
# The real program native on a Wayland compositor: a private headless weston (its own runtime
# folder and socket), Qt's Wayland platform and no X server to fall back on.  The machine's
# window is made and drawn (read from the Wayland protocol log), the program stays up, and
# SIGTERM ends it with the store whole.  With the screenshot tool given as well, the options
# window it opens is seen to belong to the machine's window there.  Skipped (exit 77) only
# where weston cannot start.
set -uo pipefail
game=${1:?usage: wayland_test.sh PROGRAM [SCREENSHOT_TOOL]}
shots=${2-}

fail() {
    echo "wayland_test: FAIL: $*" >&2
    exit 1
}
skip() {
    echo "wayland_test: skipped, $*" >&2
    exit 77
}
[[ -x $game ]] || fail "no program at $game"
command -v weston >/dev/null || skip "weston is not installed"
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"

work=$(mktemp -d)
weston_pid=
game_pid=
cleanup() {
    if [[ -n $game_pid ]]; then
        kill -9 "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    fi
    if [[ -n $weston_pid ]]; then
        kill "$weston_pid" 2>/dev/null
        wait "$weston_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
private_at_exit cleanup

mkdir -p "$work/runtime" "$work/config/SlotsTilvo"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
socket=tilvo-test-$$
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
    >"$work/weston.log" 2>&1 &
weston_pid=$!
if ! private_wait 60 "$weston_pid" test -S "$XDG_RUNTIME_DIR/$socket"; then
    cat "$work/weston.log" >&2
    skip "weston did not start"
fi

# Nothing but the compositor to show on.
unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME=$work/config
store=$XDG_CONFIG_HOME/SlotsTilvo/sailing.conf
cat >"$store" <<'EOF'
[player1]
bank=1234
currentplayer=Skipper
soundonoff=0
games=7
EOF

WAYLAND_DEBUG=client "$game" >"$work/game.out" 2>"$work/game.log" &
game_pid=$!

# The machine's window: a top-level surface with its caption, configured by the compositor and
# given a picture.
made() {
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Current Player  *Skipper")' "$work/game.log" &&
        grep -q 'xdg_surface@[0-9]*\.ack_configure' "$work/game.log" &&
        grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/game.log"
}
private_wait 120 "$game_pid" made
kill -0 "$game_pid" 2>/dev/null ||
    fail "the program ended at its start: $(grep -v '^\[' "$work/game.log" | tail -n 5)"
made || fail "the machine's window was not made and drawn on the compositor"
grep -q 'qt.qpa.plugin' "$work/game.log" && fail "Qt could not load its Wayland platform"
echo "wayland_test: the machine's window is made and drawn on weston"

sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the program did not stay up"

kill -TERM "$game_pid"
private_ended "$game_pid" 60 || fail "SIGTERM did not end the program"
status=$private_status
game_pid=

# Whatever ended it, the store parses and holds the player's money.
section=
declare -A value
while IFS= read -r line; do
    line=${line%$'\r'}
    [[ -z $line ]] && continue
    if [[ $line =~ ^\[(.+)\]$ ]]; then
        section=${BASH_REMATCH[1]}
    elif [[ $line =~ ^([^=]+)=(.*)$ ]]; then
        [[ $section == player1 ]] && value[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
    else
        fail "the store has a line that is neither a section nor a value: '$line'"
    fi
done <"$store"
[[ ${value[bank]-} == 1234 ]] || fail "the store holds bank '${value[bank]-<missing>}', not 1234"
[[ ${value[currentplayer]-} == Skipper ]] || fail "the player's name was lost"
echo "wayland_test: SIGTERM ended the program; the store parses and keeps the credit"
((status == 0)) || fail "SIGTERM ended the program with status $status, not 0"
# The close saves the whole profile, so keys the start store lacked are there now.
[[ ${value[machinepay]-} =~ ^[0-9]+$ ]] || fail "the profile was not saved at SIGTERM"
echo "wayland_test: SIGTERM closed the machine as the close box does and saved the profile"

# A side window's parent on Wayland: the top level of the options window names the machine's.
if [[ -n $shots ]]; then
    mkdir -p "$work/config2"
    XDG_CONFIG_HOME=$work/config2 WAYLAND_DEBUG=client timeout 60 "$shots" "$work/options.png" options \
        >/dev/null 2>"$work/shots.log" || fail "the screenshot tool failed: $(grep -v '^\[' "$work/shots.log" | tail -n 5)"
    toplevel() {
        sed -n 's/.*xdg_toplevel@\([0-9]*\)\.set_title("'"$1"'.*/\1/p' "$work/shots.log" | head -n 1
    }
    machine=$(toplevel 'Current Player')
    options=$(toplevel 'Tilvo Options')
    [[ -n $machine && -n $options ]] || fail "the machine and its options window were not both made"
    grep -q "xdg_toplevel@$options\.set_parent(xdg_toplevel@$machine)" "$work/shots.log" ||
        fail "the options window does not belong to the machine's window"
    echo "wayland_test: the options window belongs to the machine's window"
fi


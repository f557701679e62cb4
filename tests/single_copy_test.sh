#!/usr/bin/env bash
# One running machine per player store, tried with the real program on a private X server: a
# second start on the same settings folder shows "Slots Tilvo is already running.", ends once
# Return answers it and leaves the store as it was; after the first copy is killed (its lock
# left behind), a new start plays.  Skipped (exit 77) where Xvfb or xdotool is missing.
set -euo pipefail
game=$1
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need Xvfb xdotool

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
private_at_exit cleanup

private_display_start || { echo "FAIL: no private X server"; exit 1; }
private_home "$work"
mkdir -p "$XDG_CONFIG_HOME/SlotsTilvo"
store=$XDG_CONFIG_HOME/SlotsTilvo
printf '[player1]\nbank=1234\ncurrentplayer=Skipper\ngames=7\n' >"$store/sailing.conf"
printf '[autoplay]\nshown=1\n' >"$store/tilvoslot.conf"

fail() { echo "FAIL: $*"; exit 1; }
# waitwindow <seconds> <xdotool search arguments...>: prints the first window that matches.
waitwindow() {
    local seconds=$1; shift
    local end=$((SECONDS + seconds)) found
    while ((SECONDS < end)); do
        found=$(xdotool search --all --onlyvisible "$@" 2>/dev/null | head -n1 || true)
        [[ -n $found ]] && { echo "$found"; return 0; }
        sleep 0.2
    done
    return 1
}
alive() { kill -0 "$1" 2>/dev/null && [[ $(ps -o stat= -p "$1") != Z* ]]; }
snapshot() { (cd "$store" && sha256sum sailing.conf tilvoslot.conf); }

"$game" 2>"$work/first.err" &
first=$!
pids+=("$first")
waitwindow 30 --pid "$first" --name '^Current Player' >/dev/null ||
    fail "the first copy did not show its machine"
[[ -e $store/slots-tilvo.lock ]] || fail "the first copy holds no lock in $store"
before=$(snapshot)

"$game" 2>"$work/second.err" &
second=$!
pids+=("$second")
box=$(waitwindow 30 --pid "$second" --name '^Slots Tilvo$') ||
    fail "the second copy showed no message"
sleep 0.5
alive "$second" || fail "the second copy ended before its message was answered"
xdotool search --all --onlyvisible --pid "$second" --name '^Current Player' >/dev/null 2>&1 &&
    fail "the second copy showed a machine"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do alive "$second" || break; sleep 0.1; done
alive "$second" && fail "the second copy did not end once Return answered its message"
wait "$second" || fail "the second copy ended with status $?"
[[ $(cat "$work/second.err") == *"Slots Tilvo is already running."* ]] ||
    fail "the second copy did not say so on standard error: $(cat "$work/second.err")"
grep -qx 'Slots Tilvo is already running.' "$work/second.err" ||
    fail "the sentence is not a line of its own: $(cat "$work/second.err")"
[[ $(snapshot) == "$before" ]] || fail "the second copy changed the store"
alive "$first" || fail "the first copy ended"
echo "a second start was refused and left the store as it was"

kill -9 "$first"
wait "$first" 2>/dev/null || true
[[ -e $store/slots-tilvo.lock ]] || fail "the killed copy's lock was expected to be left behind"
"$game" 2>"$work/third.err" &
third=$!
pids+=("$third")
waitwindow 30 --pid "$third" --name '^Current Player' >/dev/null ||
    fail "a start after the first copy was killed did not show its machine: $(cat "$work/third.err")"
xdotool search --all --onlyvisible --pid "$third" --name '^Slots Tilvo$' >/dev/null 2>&1 &&
    fail "a start after the kill was refused"
grep -q 'already running' "$work/third.err" && fail "a start after the kill was refused"
echo "after SIGKILL of the first copy, a new start plays"

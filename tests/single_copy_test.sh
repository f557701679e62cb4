#!/usr/bin/env bash
# One running machine per player store, tried with the real program on a private X server: a
# second start on the same settings folder shows "Slots Tilvo is already running.", says it on
# standard error, ends with status 1 once Return answers it and leaves the store as it was;
# after the first copy is killed (its lock left behind), a new start plays, as it does over a
# lock file that is empty or garbage; and over a directory, a FIFO or a dangling link in the lock
# file's place a second copy is refused all the same.  A start on a desktop whose fonts are set to
# 120 dots per inch is refused the same way.  Skipped (exit 77) where Xvfb or xdotool is missing.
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
alive() { private_alive "$1"; }
snapshot() { (cd "$store" && sha256sum sailing.conf tilvoslot.conf); }

# A second start while $first plays: its box, then one line on standard error and status 1 once
# Return answers it, with the store as it was and the first copy still playing.
refuse_second() {
    local name="second copy ($1)" box second
    "$game" 2>"$work/$name.err" &
    second=$!
    pids+=("$second")
    box=$(private_window 120 "$second" '^Slots Tilvo$') ||
        fail "the $name showed no message: $(cat "$work/$name.err")"
    sleep 0.5
    alive "$second" || fail "the $name ended before its message was answered"
    xdotool search --all --onlyvisible --pid "$second" --name '^Current Player' >/dev/null 2>&1 &&
        fail "the $name showed a machine"
    xdotool windowfocus --sync "$box" key Return
    private_ended "$second" 60 || fail "the $name did not end once Return answered its message"
    ((private_status == 1)) || fail "the $name ended with status $private_status, not 1"
    [[ $(cat "$work/$name.err") == *"Slots Tilvo is already running."* ]] ||
        fail "the $name did not say so on standard error: $(cat "$work/$name.err")"
    grep -qx 'Slots Tilvo is already running.' "$work/$name.err" ||
        fail "the sentence is not a line of its own: $(cat "$work/$name.err")"
    [[ $(snapshot) == "$before" ]] || fail "the $name changed the store"
    alive "$first" || fail "the first copy ended"
}

"$game" 2>"$work/first.err" &
first=$!
pids+=("$first")
private_window 120 "$first" '^Current Player' >/dev/null ||
    fail "the first copy did not show its machine"
[[ -e $store/slots-tilvo.lock ]] || fail "the first copy holds no lock in $store"
before=$(snapshot)

refuse_second "beside a copy that holds the lock file"
echo "a second start was refused and left the store as it was"

kill -9 "$first"
wait "$first" 2>/dev/null || true
[[ -e $store/slots-tilvo.lock ]] || fail "the killed copy's lock was expected to be left behind"
"$game" 2>"$work/third.err" &
third=$!
pids+=("$third")
private_window 120 "$third" '^Current Player' >/dev/null ||
    fail "a start after the first copy was killed did not show its machine: $(cat "$work/third.err")"
xdotool search --all --onlyvisible --pid "$third" --name '^Slots Tilvo$' >/dev/null 2>&1 &&
    fail "a start after the kill was refused"
grep -q 'already running' "$work/third.err" && fail "a start after the kill was refused"
echo "after SIGKILL of the first copy, a new start plays"

# A lock file that no running copy holds never refuses a start, whatever it holds: what a
# power cut in the middle of its write leaves, or a record of a process that runs.
quit_copy() {
    kill -9 "$1"
    wait "$1" 2>/dev/null || true
}
leftover() {
    local name=$1
    "$game" 2>"$work/$name.err" &
    local copy=$!
    pids+=("$copy")
    private_window 120 "$copy" '^Current Player' >/dev/null ||
        fail "a start over a leftover lock ($name) did not show its machine: $(cat "$work/$name.err")"
    grep -q 'already running' "$work/$name.err" && fail "a start over a leftover lock ($name) was refused"
    quit_copy "$copy"
}
quit_copy "$third"
: >"$store/slots-tilvo.lock"
leftover empty
head -c 300 /dev/urandom >"$store/slots-tilvo.lock"
leftover garbage
printf '1\ninit\n%s\n' "$(hostname)" >"$store/slots-tilvo.lock"
leftover "record of a live process"
echo "a leftover lock file that is empty, garbage or names a live process does not refuse a start"

# Whatever stands in the lock file's place, a second copy on the store is refused, the first
# plays without a word about it, and what stood there is left as it was.  (A file of another
# owner that the player cannot read is tried by the lock's own test, as an unprivileged player.)
rm -f "$store/slots-tilvo.lock"
obstacle_type() { stat -c %F "$store/slots-tilvo.lock"; }
for obstacle in directory FIFO "dangling link"; do
    case $obstacle in
        directory) mkdir -p "$store/slots-tilvo.lock/inside" ;;
        FIFO) mkfifo "$store/slots-tilvo.lock" ;;
        "dangling link") ln -s "$work/gone" "$store/slots-tilvo.lock" ;;
    esac
    placed=$(obstacle_type)
    "$game" 2>"$work/$obstacle.err" &
    first=$!
    pids+=("$first")
    private_window 30 "$first" '^Current Player' >/dev/null ||
        fail "a start over a $obstacle in the lock's place did not show its machine: $(cat "$work/$obstacle.err")"
    before=$(snapshot)
    refuse_second "beside a copy over a $obstacle"
    quit_copy "$first"
    grep -q 'cannot tell' "$work/$obstacle.err" &&
        fail "the copy over a $obstacle did not know it held the store: $(cat "$work/$obstacle.err")"
    [[ $(obstacle_type) == "$placed" ]] || fail "the $obstacle in the lock's place became a $(obstacle_type)"
    rm -rf "$store/slots-tilvo.lock"
    echo "a second start beside a copy over a $obstacle in the lock's place was refused"
done

# The large-fonts refusal: its box, then one line on standard error and status 1.
QT_FONT_DPI=120 "$game" 2>"$work/fonts.err" &
fonts=$!
pids+=("$fonts")
box=$(private_window 120 "$fonts" 'LARGE FONTS BEING USED') ||
    fail "a start at 120 dots per inch showed no message: $(cat "$work/fonts.err")"
sleep 0.5
alive "$fonts" || fail "the refused copy ended before its message was answered"
xdotool windowfocus --sync "$box" key Return
private_ended "$fonts" 60 || fail "the refused copy did not end once Return answered its message"
((private_status == 1)) || fail "the refused copy ended with status $private_status, not 1"
said=$(grep -c 'dots per inch' "$work/fonts.err" || true)
((said == 1)) || fail "the refusal was not one line on standard error: $(cat "$work/fonts.err")"
echo "a start at 120 dots per inch was refused with one line on standard error and status 1"

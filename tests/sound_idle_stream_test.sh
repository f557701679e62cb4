#!/usr/bin/env bash
# Silence costs nothing: 3 s after the game's last sound it keeps no running stream on the sound
# server (corked or closed, `pactl list sink-inputs` shows none of the program's with
# "Corked: no"), so neither the server nor the game wakes while the game waits.  The real
# program, sound on and the fastest reels, plays its start-up sound and a spin; a recording of
# the private server's output tells when the last sound ended, and 3 s of that recording later
# the server is asked what the program holds on it.
#
#   bash tests/sound_idle_stream_test.sh PROGRAM SOUND_ENVELOPE
#
# PROGRAM is slots-tilvo-seeded, whose first spin starts no free-spin feature; SOUND_ENVELOPE
# the sound_envelope tool.  Exits 77 (skipped) only where Xvfb, xdotool, the sound server or its
# recorder are missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
game=${1:?usage: sound_idle_stream_test.sh PROGRAM SOUND_ENVELOPE}
envelope=${2:?usage: sound_idle_stream_test.sh PROGRAM SOUND_ENVELOPE}
private_need Xvfb xdotool pulseaudio pactl parec
work=$(mktemp -d)
game_pid=
private_at_exit 'rm -rf "$work"'
private_at_exit '[[ -n $game_pid ]] && kill -9 "$game_pid" 2>/dev/null'

fail() {
    echo "sound_idle_stream_test: $*" >&2
    [[ -s $work/inputs ]] && { echo "the server's streams:" >&2; sed 's/^/  /' "$work/inputs" >&2; }
    [[ -f $work/game.log ]] && sed 's/^/  game: /' "$work/game.log" >&2
    exit 1
}

private_display_start || exit 77
private_sound_start || exit 77
private_home "$work"
private_player Waiting
store=$private_store

# The server's output from before the game starts, at its own rate: 16-bit stereo, 44.1 kHz.
parec --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d tilvo_test.monitor \
    >"$work/heard.raw" &
recorder=$!
private_at_exit "kill $recorder 2>/dev/null"
recording() { [[ -s $work/heard.raw ]]; }
private_wait 20 "$recorder" recording || fail "the recorder did not start"

# Sets `length` (ms recorded so far) and `last` (the end of the last sound in it, in ms; -1
# before any): a millisecond sounds from -50 dBFS up.
listen() {
    read -r length last < <("$envelope" --raw 44100 2 "$work/heard.raw" |
        awk '{ n = $1 + 1 } $2 >= 100 { last = $1 + 1 } END { print n + 0, (last == "" ? -1 : last) }')
}
# The Corked state of each of the program's streams on the server, one per line.
game_streams() {
    LC_ALL=C pactl list sink-inputs >"$work/inputs" 2>&1
    awk -v pid="$game_pid" '
        /^Sink Input #/ { corked = "" }
        /^[ \t]*Corked:/ { corked = $2 }
        /application\.process\.id = / { id = $3; gsub(/"/, "", id); if (id == pid) print corked }
    ' "$work/inputs"
}
spin_saved() { (($(private_stored games 0) >= 1)); }

"$game" >"$work/game.log" 2>&1 &
game_pid=$!
wid=$(private_window 30 "$game_pid" '^Current Player') || fail "the window did not show"
eval "$(xdotool getwindowgeometry --shell "$wid")"
menubar=$((HEIGHT - 602))
xdotool mousemove --window "$wid" 93 $((menubar + 533)) click 1  # BET 1
private_wait 30 "$game_pid" spin_saved || fail "the spin was not saved"

# Waits for 3 s of the recording after the last sound, then asks the server; a sound that began
# meanwhile (the recording moved on) makes it wait again.
quiet_for=3000
checked=
for ((tries = 0; tries < 600; tries++)); do
    private_alive "$game_pid" || fail "the game ended"
    listen
    if ((last >= 0 && length - last >= quiet_for)); then
        ended=$last
        streams=$(game_streams)
        listen
        if ((last == ended)); then
            checked=yes
            break
        fi
    fi
    sleep 0.1
done
[[ -n $checked ]] || fail "the game never fell silent for 3 s after its spin (last sound at ${last} ms of ${length} ms recorded)"
echo "$((length - ended)) ms after the last sound ended ($ended ms into the recording), the program's streams: ${streams:-none}" | tr '\n' ' '
echo
grep -qx no <<<"$streams" &&
    fail "$((length - ended)) ms after the last sound the program's stream still runs on the server (Corked: no)"
echo "1 passed, 0 failed"

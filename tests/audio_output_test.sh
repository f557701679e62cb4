#!/usr/bin/env bash
# The sounds really come out: run under with_sound_server.sh, it records from the private
# server's null output what the game's audio back end plays.  Skipped (exit 77) without the
# recording tools.
#   with_sound_server.sh audio_output_test.sh <qt_audio_probe>
set -euo pipefail
probe=$1
for tool in parec sox; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done
run=$(mktemp -d)
cleanup() {
    [[ -n ${rec:-} ]] && kill "$rec" 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT

record() {  # record <out.wav> <probe args...>
    local out=$1; shift
    parec --latency-msec=20 -d tilvo_test.monitor --file-format=wav "$out" &
    rec=$!
    # The recorder can take a second to connect: start the sounds only once it records.
    for _ in $(seq 50); do
        [[ $(stat -c %s "$out" 2>/dev/null || echo 0) -gt 4096 ]] && break
        sleep 0.1
    done
    sleep 0.2
    QT_QPA_PLATFORM=offscreen "$probe" "$@"
    sleep 0.5
    kill -INT "$rec"; wait "$rec" 2>/dev/null || true
    rec=
}
peak() { sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'; }
loud() { awk -v p="$1" 'BEGIN { exit !(p > 0.05) }'; }

# A mono win jingle, then a stereo scatter chime, then the looping music: every format plays.
record "$run/sounds.wav" 700 RESOURCE_ID_107 RESOURCE_ID_121 RESOURCE_ID_117
p=$(peak "$run/sounds.wav")
echo "peak of the recorded sounds: $p"
loud "$p" || { echo "FAIL: nothing was heard"; exit 1; }

# A sound played in a loop starts over at its end, through the same path as the game's music:
# a 0.4 s tone looped for 3 s is heard for far longer than its own length.
record "$run/loop.wav" --loop 400 3000
length=$(sox "$run/loop.wav" -n stat 2>&1 | awk '/Length/ {print $3}')
first=
last=
for t in $(seq 0 0.25 "$length"); do
    p=$(sox "$run/loop.wav" -n trim "$t" 0.25 stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
    if loud "${p:-0}"; then
        [[ -n $first ]] || first=$t
        last=$t
    fi
done
echo "the looped tone heard from ${first:-never} s to ${last:-never} s of the recording"
[[ -n $first ]] || { echo "FAIL: the looped tone was not heard"; exit 1; }
awk -v a="$first" -v b="$last" 'BEGIN { exit !(b - a >= 2.0) }' ||
    { echo "FAIL: the sound stopped instead of looping"; exit 1; }
echo "1 passed, 0 failed"

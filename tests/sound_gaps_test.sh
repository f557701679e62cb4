#!/usr/bin/env bash
# A long sound plays whole on a busy desktop: the game's own sound port and module play the
# 14-second win jingle (RESOURCE_ID_114) while busy loops, two for every core, keep the machine
# loaded, and a recording of the private sound server's output must hold no silence longer than
# 10 ms that the sound file itself does not have.  A writer that keeps only a few hundredths of
# a second with the server falls behind on such a machine, and the listener hears the sound
# stop and start again.
#
#   bash tests/sound_gaps_test.sh SOUND_PROBE SOUND_ENVELOPE [RESOURCE_ID_...]
#
# SOUND_PROBE is slots-tilvo-sound-probe, SOUND_ENVELOPE the sound_envelope tool.
# Exits 77 (skipped) only where the sound server or its recorder are missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
probe=${1:?usage: sound_gaps_test.sh SOUND_PROBE SOUND_ENVELOPE [RESOURCE_ID_...]}
envelope=${2:?usage: sound_gaps_test.sh SOUND_PROBE SOUND_ENVELOPE [RESOURCE_ID_...]}
sound=${3:-RESOURCE_ID_114}
private_need pulseaudio pactl parec
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
private_sound_start || exit 77
private_home "$work"
export QT_QPA_PLATFORM=offscreen

fail() {
    echo "sound_gaps_test: $*" >&2
    exit 1
}

"$probe" write "$sound" "$work/sound.wav" || fail "the probe could not write $sound"
"$envelope" "$work/sound.wav" >"$work/sound.env" || fail "the sound file could not be read"

# The server's output, recorded at its own rate: 16-bit stereo at 44.1 kHz.
parec --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 -d tilvo_test.monitor \
    >"$work/heard.raw" &
recorder=$!
private_at_exit "kill $recorder 2>/dev/null"
recording() { [[ -s $work/heard.raw ]]; }
private_wait 20 "$recorder" recording || fail "the recorder did not start"

# The probe has played the game's click first, so the module is loaded and connected as in a
# running game; the load begins once the sound is heard, so it tells only how the sound goes
# on, not whether it starts.
"$probe" play --warm "$sound" 300 >"$work/probe.out" 2>&1 &
probe_pid=$!
private_at_exit '[[ -n $probe_pid ]] && kill "$probe_pid" 2>/dev/null'
asked() { grep -q '^asked_ms=' "$work/probe.out"; }
# The recording's millisecond where the sound begins; none yet: nothing printed.  The click
# lasts 60 ms and a second of silence follows it, so the sound begins at the first loud
# millisecond (-26 dBFS) that still sounds (-50 dBFS) 100 ms later, whether the click was
# heard or not.
sound_start() {
    "$envelope" --raw 44100 2 "$work/heard.raw" | awk '
        { E[$1] = $2; n = $1 + 1 }
        END { for (t = 0; t + 100 < n; t++) if (E[t] >= 1600 && E[t + 100] >= 100) { print t; exit } }'
}
heard() { [[ -n $(sound_start) ]]; }
private_wait 30 "$probe_pid" asked || fail "the probe asked for no sound: $(cat "$work/probe.out")"
private_wait 10 "$probe_pid" heard || fail "$sound was not heard"

# The load: busy loops that the test started, ended by their own process ids.
loops=()
end_loops() {
    ((${#loops[@]})) && kill "${loops[@]}" 2>/dev/null
    loops=()
}
private_at_exit end_loops
for ((i = 0; i < 2 * $(nproc); i++)); do
    (while :; do :; done) &
    loops+=($!)
done
private_ended "$probe_pid" 60 || fail "the probe did not end"
probe_pid=
((private_status == 0)) || fail "the probe failed: $(cat "$work/probe.out")"
end_loops
kill -INT "$recorder"
wait "$recorder" 2>/dev/null
start=$(sound_start)
"$envelope" --raw 44100 2 "$work/heard.raw" >"$work/heard.env" || fail "the recording could not be read"

# Millisecond by millisecond, a millisecond is silent below `silent` (-50 dBFS) and the sound
# starts at its first millisecond above `loud` (-26 dBFS), in the file and in the recording
# alike (there past the click).  Each silence of the recording between the sound's start and
# its end that is longer than `allowed` is compared with the file at the same place: the file's
# own silence there, if any, is allowed for.  A silence the file does not have delays what
# follows (or, where the server skipped ahead, does not), so the file's silences are looked for
# within `slack` ms of that place, more as such silences add up.
awk -v silent=100 -v loud=1600 -v allowed=10 -v slack=20 -v from="$start" '
    FNR == NR { F[$1] = $2; nf = $1 + 1; next }
    { R[$1] = $2; nr = $1 + 1 }
    END {
        for (f0 = 0; f0 < nf && F[f0] < loud; f0++);
        for (r0 = from; r0 < nr && R[r0] < loud; r0++);
        if (f0 >= nf) { print "the sound file is never loud"; exit 2 }
        if (r0 >= nr) { print "nothing of the sound was heard"; exit 2 }
        for (f1 = nf - 1; F[f1] < silent; f1--);
        for (r1 = nr - 1; R[r1] < silent; r1--);
        # The file s own silent runs: where each starts, how long it lasts.
        n = 0
        for (i = f0; i <= f1; i = j) {
            for (j = i; j <= f1 && (F[j] < silent) == (F[i] < silent); j++);
            if (F[i] < silent) { n++; start[n] = i; length_[n] = j - i }
        }
        delay = 0; gaps = 0; longest = 0
        for (i = r0; i <= r1; i = j) {
            for (j = i; j <= r1 && (R[j] < silent) == (R[i] < silent); j++);
            if (R[i] >= silent || j - i <= allowed) continue
            heard = j - i
            at = i - r0 + f0 - delay
            own = 0
            for (k = 1; k <= n; k++)
                if (start[k] < at + heard + slack + delay && start[k] + length_[k] > at - slack - delay &&
                    length_[k] > own)
                    own = length_[k]
            if (heard - own > allowed) {
                gaps++
                if (heard - own > longest) longest = heard - own
                printf "  %d ms of silence %d ms into the sound, where the file has %d ms\n", heard, i - r0, own
            }
            if (heard > own) delay += heard - own
        }
        printf "the sound: %d ms in its file, %d ms in the recording; %d silences of over %d ms that the file does not have", \
            f1 - f0 + 1, r1 - r0 + 1, gaps, allowed
        if (gaps) printf ", the longest %d ms", longest
        printf "\n"
        exit gaps > 0
    }' "$work/sound.env" "$work/heard.env" >"$work/verdict"
status=$?
cat "$work/verdict"
case $status in
    0) ;;
    1) fail "$sound was cut by silences while $((2 * $(nproc))) busy loops ran" ;;
    *) fail "$sound could not be compared with its recording" ;;
esac
echo "1 passed, 0 failed"

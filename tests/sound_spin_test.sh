#!/usr/bin/env bash
# The game's sounds are heard when the game starts them, while it waits with nothing handled:
# the whole game, sound on, plays a spin of chosen reels through a private sound server, and a
# recording of the server's output is read at the moments the game itself reports (the probe
# prints when each reel came to rest and when the feature's pause began and ended, from the
# marks of the game's own sleeps), so a busy machine that shifts them shifts where they are
# looked for too.  Each case:
#   lose         the slowest reels: a sound begins as each reel comes to rest (nearer to its
#                rest than to its neighbours'), its stop sound or, on reel 1, its lighthouse's;
#   trigger      the same with lighthouses on reels 1, 4 and 5, and then the feature's sound
#                all through the two seconds the game pauses;
#   lighthouses  the fastest reels, lighthouses on reels 1, 3 and 5: five starts tens of
#                milliseconds apart, stop and lighthouse sounds by turns (which differ in
#                format), each told apart in the recording, in order;
#   analysis     the reading of a recording itself, on recordings made here whose answer is
#                known: five cut sounds found where they start, and one left out missed.
# Where the click lies in the recording is found from the sounds themselves (sound_onsets).
# The probe itself fails if anything of the game's was handled while the reels turned or the
# game paused.
#
#   bash tests/sound_spin_test.sh qt_sound_spin_probe sound_onsets SOUNDS_DIR [CASE...]
#
# SOUNDS_DIR holds the game's sounds as built (RESOURCE_ID_*.wav); the cases default to lose
# and trigger.  Exits 77 (skipped) only where the sound server or the recording tools are
# missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
usage="usage: sound_spin_test.sh qt_sound_spin_probe sound_onsets SOUNDS_DIR [CASE...]"
probe=${1:?$usage}
onsets=${2:?$usage}
sounds=${3:?$usage}
shift 3
cases=("$@")
((${#cases[@]})) || cases=(lose trigger)
private_need pulseaudio pactl parec sox
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
export QT_QPA_PLATFORM=offscreen

fail() {
    echo "sound_spin_test: $*" >&2
    exit 1
}

# The game's sounds in the recording's format (raw 16-bit stereo at 44.1 kHz): the reel stop,
# the lighthouses of reels 1 to 5 and the feature's sound.
raw() { sox "$sounds/RESOURCE_ID_$1.wav" -t raw -e signed-integer -b 16 -c 2 -r 44100 "$work/$2.raw"; }
raw 116 stop || fail "no sounds in $sounds"
for reel in 1 2 3 4 5; do raw $((118 + reel)) "lighthouse$reel"; done
raw 118 feature
sound() { echo "$work/$1.raw"; }

recorded_ms() { echo $((($(stat -c %s "$1" 2>/dev/null || echo 44) - 44) * 1000 / 176400)); }

# Plays one spin of the probe and records the output meanwhile; sets `rests` (when reels 1 to 5
# came to rest) and `paused` (when the pause began and ended), in ms after the click.
record() {
    local name=$1 wav=$work/$1.wav rec held
    rm -rf "$XDG_CONFIG_HOME/SlotsTilvo"
    # The shorter the recorder's latency, the less of a sound's opening the server's rewind to
    # start it at once takes from the monitor (see sound_onsets).
    parec --latency-msec=5 -d tilvo_test.monitor --file-format=wav "$wav" &
    rec=$!
    private_at_exit "kill $rec 2>/dev/null"
    has_begun() { (($(recorded_ms "$wav") > 20)); }
    private_wait 60 "$rec" has_begun || fail "$name: the recorder did not start"
    "$probe" "$name" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    held=$(recorded_ms "$wav")
    cat "$work/$name.out"
    ((status == 0)) || {
        cat "$work/$name.err" >&2
        fail "$name: the probe failed"
    }
    read -r -a rests < <(awk '/^reels at rest at/ { print $5, $6, $7, $8, $9 }' "$work/$name.out")
    read -r -a paused < <(awk '/^paused from/ { print $3, $5 }' "$work/$name.out")
    ((${#rests[@]} == 5)) || fail "$name: the probe said nothing of its spin"
    # The sound server hands the recorder what it plays in pieces: two seconds more than it held
    # when the probe ended hold all that the probe played.
    enough() { (($(recorded_ms "$wav") > held + 2000)); }
    private_wait 60 "$rec" enough || fail "$name: the recording stopped short"
    kill -INT "$rec"
    wait "$rec" 2>/dev/null
    sox "$wav" -t raw -e signed-integer -b 16 -c 2 -r 44100 "$work/$name.raw" ||
        fail "$name: the recording cannot be read"
}

# heard NAME SOUND@MS...: where each sound starts in the recording NAME, near its moment and in
# order; sets `click` (the click's place in the recording, in ms) and `click_ms` (in whole ms).
# With --click first, only where the click lies.
heard() {
    local only=
    [[ $1 == --click ]] && only=$1 && shift
    local name=$1
    shift
    "$onsets" $only "$work/$name.raw" "$@" >"$work/$name.onsets"
    local status=$?
    sed 's/^/  /' "$work/$name.onsets"
    click=$(awk '/^click at/ { print $3 }' "$work/$name.onsets")
    click_ms=${click%.*}
    [[ -n $click ]] || fail "$name: the recording could not be read"
    return $status
}

# The loudness of each hundredth of a second of a recording, one line each: its peak.
loudness() {
    sox "$1" -t dat - 2>/dev/null | awk '
        /^;/ { next }
        { w = int($1 * 100); p = ($2 < 0 ? -$2 : $2); q = ($3 < 0 ? -$3 : $3); if (q > p) p = q
          if (w != last && NR > 3) { print peak + 0; peak = 0 } last = w; if (p > peak) peak = p }
        END { print peak + 0 }'
}

# The share, in hundredths, of the stretch from..to ms of a recording that sounds, then how
# many silences it holds and the longest of them in ms.
sounding() {
    loudness "$1" | awk -v from="$2" -v to="$3" '
        { t = (NR - 1) * 10
          if (t >= from && t < to) {
              all++
              if ($1 > 0.05) { on++; quiet = 0 } else if (++quiet == 1) silences++
              if (10 * quiet > longest) longest = 10 * quiet } }
        END { print (all ? int(100 * on / all) : 0), silences + 0, longest + 0 }'
}

# Whether a sound begins from..to ms into a recording: a hundredth of a second that sounds, at
# least twice as loud as the one 20 ms before it (the sound before may still ring out).  With
# --list, prints when sounds began, in ms after AT, instead.
begins() {
    local list=
    [[ $1 == --list ]] && list=$2 && shift 2
    loudness "$1" | awk -v from="$2" -v to="$3" -v list="$list" '
        { t = (NR - 1) * 10; p[NR] = $1
          begin = $1 > 0.05 && $1 >= 2 * p[NR - 2]
          if (begin && t >= from && t <= to) {
              n++; if (list != "" && !began) printf " %d", t - list }
          began = begin }
        END { if (list != "") print ""; exit !(n > 0) }'
}

# A recording made here from the game's sounds, each cut by the next as the game cuts them,
# with a latency, an uneven delay of each, another resampling, a softer level and some noise,
# and the second stop's first 7 ms lost as a rewind loses them (the sound before it plays on
# for those 7 ms): the reading must find each start where it was put, that loss too, and miss
# the one left out.
analysis() {
    local take=$work/take.raw offsets=(0 40 85 120 175) moments=(100 137 176 218 276) missing=$1
    # piece SOUND FROM TO: the sound from FROM to TO seconds into it.
    piece() { sox -t raw -e signed-integer -b 16 -c 2 -r 44100 "$1" -t raw - trim "$2" "=$3"; }
    {
        sox -n -t raw -e signed-integer -b 16 -c 2 -r 44100 - trim 0 0.5
        piece "$(sound lighthouse1)" 0 0.040
        piece "$(sound stop)" 0 0.045
        if [[ $missing == lighthouse3 ]]; then
            # The stop before it plays on instead.
            piece "$(sound stop)" 0.045 0.087
        else
            piece "$(sound lighthouse3)" 0 0.042
        fi
        piece "$(sound stop)" 0.007 0.055
        piece "$(sound lighthouse5)" 0 0.33
        sox -n -t raw -e signed-integer -b 16 -c 2 -r 44100 - trim 0 1.5
    } >"$take"
    sox -t raw -e signed-integer -b 16 -c 2 -r 44100 "$take" -t raw "$work/soft.raw" \
        rate 48000 rate 44100 vol 0.6
    sox -n -t raw -e signed-integer -b 16 -c 2 -r 44100 "$work/noise.raw" \
        synth "$(awk -v b="$(stat -c %s "$work/soft.raw")" 'BEGIN { print b / 176400 }')" whitenoise vol 0.002
    sox -m -t raw -e signed-integer -b 16 -c 2 -r 44100 "$work/soft.raw" \
        -t raw -e signed-integer -b 16 -c 2 -r 44100 "$work/noise.raw" \
        -t raw -e signed-integer -b 16 -c 2 -r 44100 "$work/analysis.raw"
    # The sounds start at 500 ms plus their offsets; the game asked for them at their moments
    # after the click.  Each starts about 400 ms after its moment, the third 8 ms later than
    # the rest.
    heard analysis "$(sound lighthouse1)@${moments[0]}" "$(sound stop)@${moments[1]}" \
        "$(sound lighthouse3)@${moments[2]}" "$(sound stop)@${moments[3]}" \
        "$(sound lighthouse5)@${moments[4]}"
    local status=$? i found
    if [[ $missing == lighthouse3 ]]; then
        ((status == 1)) && grep -q '^sound 3 .*does not start' "$work/analysis.onsets" &&
            (($(grep -c 'starts [0-9.]* ms after' "$work/analysis.onsets") == 4)) ||
            fail "analysis: a recording without the lighthouse of reel 3 was not read so"
        return
    fi
    ((status == 0)) || fail "analysis: the five starts were not all found"
    for i in 0 1 2 3 4; do
        found=$(awk -v n=$((i + 1)) '$1 == "sound" && $2 == n { print $5 }' "$work/analysis.onsets")
        # Each within a millisecond of where it was put.
        awk -v f="$found" -v c="$click" -v want=$((500 + offsets[i])) \
            'BEGIN { d = f + c - want; if (d < 0) d = -d; exit !(d < 1.5) }' ||
            fail "analysis: sound $((i + 1)) found $found ms after a click at $click ms, put at $((500 + offsets[i])) ms"
    done
    local lost
    lost=$(sed -n 's/^sound 4 .*its first \([0-9]*\) ms not recorded.*/\1/p' "$work/analysis.onsets")
    ((${lost:-0} >= 6 && lost <= 8)) ||
        fail "analysis: the second stop's first 7 ms, lost, were read as ${lost:-0} ms lost"
}

for case in "${cases[@]}"; do
    case $case in
    analysis)
        echo "analysis: a recording made of five cut sounds"
        analysis whole
        echo "analysis: the same without the lighthouse of reel 3"
        analysis lighthouse3
        echo "analysis: each start found where it was put, the missing one missed"
        ;;
    lose | trigger | lighthouses)
        if [[ -z ${server_started:-} ]]; then
            private_sound_start || exit 77
            private_home "$work"
            server_started=1
        fi
        record "$case"
        case $case in
        lose) wanted=(lighthouse1 stop stop stop stop) ;;
        trigger) wanted=(lighthouse1 stop stop lighthouse4 lighthouse5) ;;
        lighthouses) wanted=(lighthouse1 stop lighthouse3 stop lighthouse5) ;;
        esac
        asked=()
        for reel in 0 1 2 3 4; do asked+=("$(sound "${wanted[reel]}")@${rests[reel]}"); done
        # The feature's long sound, alone of its kind, settles where the click lies best.
        [[ $case == lose ]] || asked+=("$(sound feature)@${paused[0]}")
        if [[ $case == lighthouses ]]; then
            heard "$case" "${asked[@]}" ||
                fail "$case: not every reel's stop or lighthouse sound started as its reel came to rest, in order"
            echo "$case: each reel's stop or lighthouse sound started as its reel came to rest, in order"
            continue
        fi
        # The slowest reels rest a third of a second apart: a sound must begin nearer to each
        # reel's rest than to its neighbours' (after the last reel no sound comes before the
        # feature's, 31 frames later).
        heard --click "$case" "${asked[@]}"
        for reel in 0 1 2 3 4; do
            at=$((click_ms + rests[reel]))
            before=$((reel > 0 ? click_ms + rests[reel - 1] : at - 150))
            after=$((reel < 4 ? (at + click_ms + rests[reel + 1]) / 2 : at + 250))
            begins "$work/$case.wav" $(((before + at) / 2)) "$after" || {
                echo "sounds began at$(begins --list "$click_ms" "$work/$case.wav" "$click_ms" \
                    $((click_ms + rests[4] + 1000))) ms after the click"
                fail "$case: no sound began as reel $((reel + 1)) came to rest (${rests[reel]} ms after the click)"
            }
        done
        echo "$case: a sound began as each reel came to rest"
        if [[ $case == trigger ]]; then
            read -r share silences longest < <(sounding "$work/$case.wav" \
                $((click_ms + paused[0])) $((click_ms + paused[1])))
            echo "$case: the feature's pause sounds for $share % of it ($silences silences, the longest $longest ms)"
            ((share >= 80)) || fail "the feature's sound was not heard through the trigger's pause ($share %)"
        fi
        ;;
    *) fail "no case $case" ;;
    esac
done
echo "1 passed, 0 failed"

#!/usr/bin/env bash
# The game's sounds are heard when the game starts them, while it waits with nothing handled:
# the whole game, sound on and the fastest reels, plays a spin through a private sound server,
# and a recording of the server's output must hold
#   - a losing spin: a burst of sound at each reel's stop, before the reels are all at rest;
#   - the free-spin trigger: the feature's sound all through the two seconds it waits.
# The probe itself fails if anything of the game's was handled while the reels turned.
#
#   bash tests/sound_spin_test.sh qt_sound_spin_probe
#
# Exits 77 (skipped) only where the sound server or the recording tools are missing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
probe=${1:?usage: sound_spin_test.sh qt_sound_spin_probe}
private_need pulseaudio pactl parec sox
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
private_sound_start || exit 77
private_home "$work"
export QT_QPA_PLATFORM=offscreen

fail() {
    echo "sound_spin_test: $*" >&2
    exit 1
}
now_ms() { date +%s%3N; }

# Plays one spin of the probe and records the output meanwhile; sets `clicked` and `took`
# (milliseconds from the recording's start to the click, and the spin's length).
record() {
    local name=$1 mode=$2 rec size started
    rm -rf "$XDG_CONFIG_HOME/SlotsTilvo"
    parec --latency-msec=20 -d tilvo_test.monitor --file-format=wav "$work/$name.wav" &
    rec=$!
    private_at_exit "kill $rec 2>/dev/null"
    for _ in $(seq 100); do
        size=$(stat -c %s "$work/$name.wav" 2>/dev/null || echo 0)
        ((size > 4096)) && break
        sleep 0.02
    done
    # When the recording began: now, less what it holds (16-bit stereo at 44.1 kHz).
    started=$(($(now_ms) - (size - 44) * 1000 / 176400))
    "$probe" "$mode" >"$work/$name.out" 2>&1 || {
        cat "$work/$name.out" >&2
        fail "$mode: the probe failed"
    }
    cat "$work/$name.out"
    sleep 0.3
    kill -INT "$rec"
    wait "$rec" 2>/dev/null
    read -r clicked took < <(awk '/^clicked at/ { print $3, $10 }' "$work/$name.out")
    [[ -n $clicked && -n $took ]] || fail "$mode: the probe said nothing of its spin"
    clicked=$((clicked - started))
}

# The loudness of each hundredth of a second of a recording, one line each: its peak.
loudness() {
    sox "$1" -t dat - 2>/dev/null | awk '
        /^;/ { next }
        { w = int($1 * 100); p = ($2 < 0 ? -$2 : $2); q = ($3 < 0 ? -$3 : $3); if (q > p) p = q
          if (w != last && NR > 3) { print peak + 0; peak = 0 } last = w; if (p > peak) peak = p }
        END { print peak + 0 }'
}

# Bursts (sound after at least 20 ms of quiet) that begin from..to ms into the recording.
bursts() {
    loudness "$1" | awk -v from="$2" -v to="$3" '
        { t = (NR - 1) * 10; loud = $1 > 0.05
          if (loud && quiet >= 2 && t >= from && t <= to) n++
          quiet = loud ? 0 : quiet + 1 }
        END { print n + 0 }'
}

# The share, in hundredths, of the stretch from..to ms of a recording that sounds.
sounding() {
    loudness "$1" | awk -v from="$2" -v to="$3" '
        { t = (NR - 1) * 10; if (t >= from && t < to) { all++; if ($1 > 0.05) on++ } }
        END { print all ? int(100 * on / all) : 0 }'
}

record lose lose
heard=$(bursts "$work/lose.wav" $((clicked + 300)) $((clicked + took + 50)))
echo "a losing spin of $took ms: $heard bursts of sound while the reels stopped"
((heard >= 4)) || fail "the reels' stops were not heard (want a burst at each of reels 1 to 5, $heard heard)"

record trigger trigger
share=$(sounding "$work/trigger.wav" $((clicked + took - 2000)) $((clicked + took - 100)))
echo "the trigger's pause: sound for $share % of it"
((share >= 80)) || fail "the feature's sound was not heard through the trigger's pause ($share %)"
echo "1 passed, 0 failed"

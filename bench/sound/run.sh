#!/usr/bin/env bash
# The sound benchmarks, each on a private PulseAudio with a null output, after a build with the
# default preset:
#
#   bash bench/sound/run.sh
#
#   server_cpu.sh  the sound server's processor time and wake-ups while the game waits with
#                  sound on, beside the same server with no game (3 runs of 30 s each);
#   long_sound.sh  a long sound's processor time and context switches, the game's sound port
#                  beside paplay (3 runs);
#   onset.sh       from the request to the sound's onset in a recording, beside paplay started
#                  at the same moment (15 trials).
# Each prints lines "<figure>: game <value>, reference <value>, ratio <r>"; run one alone with
# its own arguments for more runs or another sound.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
status=0
for part in server_cpu long_sound onset; do
    bash "$here/$part.sh" || status=1
done
exit "$status"

#!/usr/bin/env bash
# Times the reel animation in the real window on a private Xvfb: wall time against the waits
# at speeds 1 and 10, processor time at speed 1, and the latest frame.
#   bash bench/animation/run.sh [runs]      (from anywhere)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/default/bench/animation/animation_timing
if [[ ! -x $bin ]]; then
    (cd "$root" && cmake --preset default >&2 && cmake --build --preset default --target animation_timing >&2)
fi
source "$root/tests/support/private_display.sh"
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
private_display_start || exit 1
mkdir -m 700 "$work/config" "$work/runtime"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "$bin" "${1:-7}"

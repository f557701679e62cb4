#!/usr/bin/env bash
# Times the reel animation in the real window on a private Xvfb.
#   bash bench/animation/run.sh [runs]      (from the repository root)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$root/build/default/bench/animation/animation_timing
command -v Xvfb >/dev/null || { echo "run.sh: needs the apt package xvfb" >&2; exit 1; }
if [[ ! -x $bin ]]; then
    (cd "$root" && cmake --preset default >&2 && cmake --build --preset default --target animation_timing >&2)
fi
display=
for n in $(seq 90 190); do
    if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then display=$n; break; fi
done
work=$(mktemp -d)
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work" XDG_RUNTIME_DIR="$work" \
    "$bin" "${1:-9}"

#!/usr/bin/env bash
# Runs a test program on a private X server that offers the modes 1600x1200, 1024x768 and
# 800x600, with 1024x768 in force.  The server runs with -noreset: without it, it would forget
# the added modes when its last client leaves.  Skipped (exit 77) where Xvfb or xrandr is missing.
set -euo pipefail
program=$1
shift
for tool in Xvfb xrandr; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display number of the server's own choosing, so parallel runs never collide.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
xrandr --newmode 1024x768 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
xrandr --newmode 800x600 38.25 800 832 912 1024 600 603 607 624 -hsync +vsync
xrandr --addmode screen 1024x768
xrandr --addmode screen 800x600
xrandr --output screen --mode 1024x768 --fb 1024x768
xrandr
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$program" "$@"

#!/usr/bin/env bash
# Runs a test program on a private X server that offers the modes 1600x1200, 1024x768 and
# 800x600, with 1024x768 in force.  Skipped (exit 77) where Xvfb or xrandr is missing.
set -euo pipefail
program=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"
private_need Xvfb xrandr
private_display_start 1600x1200 1024x768 800x600 || { echo "FAIL: no private X server"; exit 1; }
private_display_use 1024x768
xrandr
work=$(mktemp -d)
private_at_exit 'rm -rf "$work"'
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime "$program" "$@"

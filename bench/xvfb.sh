# Sourced by the benchmark scripts that need a display: starts a private Xvfb on a display
# number the server picks itself (-displayfd), exports DISPLAY, and stops it on exit.
#   source bench/xvfb.sh; start_xvfb WORKDIR
start_xvfb() {
    local work=$1
    command -v Xvfb >/dev/null || { echo "needs the apt package xvfb" >&2; exit 1; }
    exec {xvfb_fd}<> <(:)
    Xvfb -displayfd "$xvfb_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local number=
    # The server writes its display number to the descriptor once it accepts connections.
    read -r -t 20 -u "$xvfb_fd" number || true
    exec {xvfb_fd}>&-
    if [[ -z $number ]]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=:$number QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

stop_xvfb() {
    if [[ -n ${xvfb_pid:-} ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}

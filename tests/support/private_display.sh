# A private X server and a private sound server for the shell tests and benchmarks, so a run
# never touches the desktop it was started from and parallel runs never collide.  Sourced:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/support/private_display.sh"   # from tests/
#   private_need Xvfb xdotool          # exits 77 (skipped) unless every tool is installed
#   private_work                       # makes the test's folder $work, removed at exit; a
#                                      # program whose id is then put in game_pid is killed
#                                      # (SIGKILL) and waited for at exit
#   private_at_exit 'rm -rf "$work"'   # runs at exit, last registered first; do not set your
#                                      # own EXIT trap (this file owns it; INT and TERM exit 130)
#   private_display_start [SCREEN [MODE...]] || exit 77
#       starts Xvfb on a display number of its own choosing (-displayfd), SCREEN pixels wide
#       and high (default 1024x768; depth 24, 96 dots per inch, -noreset so added modes stay
#       when the last client leaves) and exports DISPLAY, QT_QPA_PLATFORM=xcb (WAYLAND_DISPLAY
#       unset).  Each MODE (e.g. 800x600) is added to the screen's output with xrandr.  Returns 1
#       with the reason on standard error where it cannot start; stopped at exit.
#   private_display_use MODE           # puts MODE in force (screen resized to it) with xrandr
#   private_home DIR                   # exports XDG_CONFIG_HOME=DIR/config and
#                                      # XDG_RUNTIME_DIR=DIR/runtime (mode 700), both made
#   private_wm_start || exit 77
#       starts the window manager openbox (its default configuration, its files in a folder of
#       its own, no session manager) on the private X server, as a desktop has one: it frames
#       the windows, places those that ask for no place of their own, and moves them when told
#       to.  True once it manages the screen; returns 1 with the reason on standard error where
#       it cannot start; stopped at exit.
#   private_player NAME [KEY=VALUE...]
#       writes the player store of this home ($XDG_CONFIG_HOME/SlotsTilvo/sailing.conf, in
#       private_store) with slot 1 held by NAME: sound on, payout level 2, win counter off, the
#       slowest reels, a credit of 100000 all put in and nothing played; each KEY=VALUE changes
#       one of these
#   private_stored KEY [DEFAULT]       # prints player 1's KEY in the store now, or DEFAULT (empty
#                                      # unless given) while it is not there
#   private_sound_start || exit 77
#       starts PulseAudio whose only output is the null sink "tilvo_test" (the default sink;
#       record it from "tilvo_test.monitor") and exports PULSE_SERVER, which is all its
#       clients need; returns 1 with the reason on standard error where it cannot start.
#   private_wait SECONDS PID COMMAND...
#       true once COMMAND succeeds, tried every 0.1 s in this shell (so what it sets stays
#       set); false after SECONDS, or as soon as PID (a process the test started; empty for
#       none) has ended.
#   private_ended PID SECONDS          # waits up to SECONDS for PID, a child of this shell,
#                                      # to end: true with its exit status in private_status,
#                                      # false while it still runs
#   private_alive PID                  # whether PID runs (an ended child not yet waited for
#                                      # does not)
#   private_window SECONDS PID NAME    # prints the first visible window of PID whose name
#                                      # matches NAME (xdotool's pattern), waiting up to
#                                      # SECONDS; false when none came or PID ended first
#
# Xvfb's process id is in private_xvfb_pid, the window manager's in private_wm_pid, the sound
# server's in private_sound_pid.

private_exit_actions=()
private_pids=()
private_tmp=

# Runs the exit actions (last registered first), then ends the servers and removes their files.
private_cleanup() {
    local i
    for ((i = ${#private_exit_actions[@]} - 1; i >= 0; i--)); do
        eval "${private_exit_actions[i]}" || true
    done
    private_exit_actions=()
    for ((i = ${#private_pids[@]} - 1; i >= 0; i--)); do
        kill "${private_pids[i]}" 2>/dev/null || true
        wait "${private_pids[i]}" 2>/dev/null || true
    done
    private_pids=()
    if [[ -n $private_tmp ]]; then rm -rf "$private_tmp"; fi
    private_tmp=
}
trap private_cleanup EXIT
trap 'exit 130' INT TERM

private_at_exit() {
    private_exit_actions+=("$1")
}

private_work() {
    work=$(mktemp -d)
    game_pid=
    private_at_exit 'if [[ -n $game_pid ]]; then kill -9 "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi; rm -rf "$work"'
}

private_alive() {
    kill -0 "$1" 2>/dev/null && [[ $(ps -o stat= -p "$1") != Z* ]]
}

private_wait() {
    local tries=$(($1 * 10)) pid=$2
    shift 2
    for ((; tries > 0; tries--)); do
        "$@" && return 0
        [[ -z $pid ]] || private_alive "$pid" || return 1
        sleep 0.1
    done
    return 1
}

private_window() {
    private_window_found=
    private_wait "$1" "$2" private_window_of "$2" "$3" || return 1
    echo "$private_window_found"
}
private_window_of() {
    private_window_found=$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1)
    [[ -n $private_window_found ]]
}

private_ended() {
    local tries=$(($2 * 10))
    for ((; tries > 0; tries--)); do
        private_alive "$1" || break
        sleep 0.1
    done
    private_alive "$1" && return 1
    private_status=0
    wait "$1" || private_status=$?
    return 0
}

private_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || {
            echo "no $tool here: skipped"
            exit 77
        }
    done
}

# A folder of the helper's own for the servers' logs, removed at exit.
private_folder() {
    [[ -n $private_tmp ]] || private_tmp=$(mktemp -d)
}

# Modelines of the modes a test adds; any other size gets plain 60 Hz timings of its own.
private_modeline() {
    case $1 in
        1024x768) echo "63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync" ;;
        800x600) echo "38.25 800 832 912 1024 600 603 607 624 -hsync +vsync" ;;
        640x480) echo "23.75 640 664 720 800 480 483 487 500 -hsync +vsync" ;;
        *)
            local w=${1%x*} h=${1#*x}
            local ht=$((w + w / 4)) vt=$((h + h / 30))
            echo "$(awk -v a="$ht" -v b="$vt" 'BEGIN { printf "%.2f", a * b * 60 / 1e6 }')" \
                "$w $((w + 48)) $((w + 48 + w / 10)) $ht $h $((h + 3)) $((h + 7)) $vt -hsync +vsync"
            ;;
    esac
}

private_display_start() {
    local screen=${1:-1024x768}
    shift $(($# > 0 ? 1 : 0))
    command -v Xvfb >/dev/null || {
        echo "Xvfb is not installed (apt package xvfb)" >&2
        return 1
    }
    if (($# > 0)) && ! command -v xrandr >/dev/null; then
        echo "xrandr is not installed (apt package x11-xserver-utils)" >&2
        return 1
    fi
    private_folder
    local log=$private_tmp/xvfb.log number=$private_tmp/xvfb.display
    # The server writes its display number to descriptor 3 once it takes connections.
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${screen}x24" -dpi 96 \
        3>"$number" >"$log" 2>&1 &
    private_xvfb_pid=$!
    private_pids+=("$private_xvfb_pid")
    local _
    for _ in $(seq 200); do
        [[ -s $number ]] && break
        kill -0 "$private_xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ ! -s $number ]]; then
        echo "Xvfb did not start:" >&2
        cat "$log" >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$number") QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
    local mode
    for mode in "$@"; do
        # shellcheck disable=SC2046  # the modeline is words on purpose
        xrandr --newmode "$mode" $(private_modeline "$mode") &&
            xrandr --addmode screen "$mode" || {
            echo "xrandr could not add the mode $mode" >&2
            return 1
        }
    done
}

private_display_use() {
    xrandr --output screen --mode "$1" --fb "$1"
}

private_home() {
    export XDG_CONFIG_HOME=$1/config XDG_RUNTIME_DIR=$1/runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

private_wm_start() {
    local tool
    for tool in openbox xprop; do
        command -v "$tool" >/dev/null || {
            echo "$tool is not installed (apt packages openbox, x11-utils)" >&2
            return 1
        }
    done
    private_folder
    local home=$private_tmp/wm
    mkdir -p "$home"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
        XDG_DATA_HOME=$home/data openbox --sm-disable >"$home/wm.log" 2>&1 &
    private_wm_pid=$!
    private_pids+=("$private_wm_pid")
    # A window manager that has taken the screen names its check window on the root window.
    private_wait 20 "$private_wm_pid" private_wm_running || {
        echo "the window manager did not start:" >&2
        cat "$home/wm.log" >&2
        return 1
    }
}
private_wm_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

private_player() {
    local name=$1 pair key
    shift
    local -A value=([howmanyspins]=0 [soundonoff]=-1 [machinepay]=2 [winroll]=0 [reelspeed]=10
        [amountinvested]=100000 [wager]=0 [total]=0 [bank]=100000 [games]=0)
    for pair in "$@"; do value[${pair%%=*}]=${pair#*=}; done
    private_store=$XDG_CONFIG_HOME/SlotsTilvo/sailing.conf
    mkdir -p "${private_store%/*}"
    {
        echo '[player1]'
        for key in howmanyspins soundonoff machinepay winroll reelspeed amountinvested wager \
            total bank games; do
            echo "$key=${value[$key]}"
        done
        echo "currentplayer=$name"
    } >"$private_store"
}

private_stored() {
    awk -F= -v key="$1" -v none="${2:-}" '
        /^\[/ { in1 = ($0 == "[player1]") }
        in1 && $1 == key { v = substr($0, length(key) + 2); found = 1 }
        END { print found ? v : none }' "$private_store"
}

private_sound_start() {
    command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
        echo "PulseAudio is not installed (apt packages pulseaudio, pulseaudio-utils)" >&2
        return 1
    }
    private_folder
    local run=$private_tmp/sound
    mkdir -m 700 "$run"
    # The server keeps its state in a home and runtime folder of its own; its clients find it
    # by PULSE_SERVER alone and need no cookie, so the caller's folders stay as they are.
    XDG_RUNTIME_DIR=$run PULSE_RUNTIME_PATH=$run/pulse HOME=$run \
        pulseaudio --daemonize=no --exit-idle-time=-1 -n \
        --load="module-null-sink sink_name=tilvo_test" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$run/native" \
        >"$run/server.log" 2>&1 &
    private_sound_pid=$!
    private_pids+=("$private_sound_pid")
    export PULSE_SERVER=unix:$run/native
    local _
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        kill -0 "$private_sound_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! pactl set-default-sink tilvo_test 2>/dev/null; then
        echo "the sound server did not start:" >&2
        cat "$run/server.log" >&2
        return 1
    fi
}

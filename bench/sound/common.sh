# Sourced by the sound benchmarks: where the build's programs are, and what each bench needs.
sound_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
sound_build=$sound_root/build/default/src

# sound_need NAME NEED...: exits 1 with the reason unless each NEED is there: a path is a
# program of the build, any other word a tool on the PATH (from the apt packages pulseaudio,
# pulseaudio-utils and xvfb).
sound_need() {
    local name=$1 need
    shift
    for need in "$@"; do
        if [[ $need == /* ]]; then
            [[ -x $need ]] && continue
            echo "$name: $need is missing; build first: cmake --preset default && cmake --build --preset default" >&2
        else
            command -v "$need" >/dev/null && continue
            echo "$name: needs $need (apt packages xvfb pulseaudio pulseaudio-utils)" >&2
        fi
        exit 1
    done
}

# sound_server: a private sound server and a home of its own (in $work, removed at exit), and
# the offscreen platform for the programs that play to it.
sound_server() {
    source "$sound_root/tests/support/private_display.sh"
    work=$(mktemp -d)
    private_at_exit 'rm -rf "$work"'
    private_sound_start || exit 1
    private_home "$work"
    export QT_QPA_PLATFORM=offscreen
}

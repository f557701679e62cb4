# Shared by the set-up scripts: installs what a fresh Debian 12 machine is missing and builds.
# Once everything is there, a run asks dpkg once, installs nothing and goes straight to the build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What the game is built and played with: the compilers, Qt (with its Wayland plugin, so the
# game runs natively on a Wayland desktop), the sound server's client library, the X libraries
# the display mode is switched with, and the fonts its pictures and windows ask for.  Real
# package names only: a name that another package merely provides is never reported installed,
# and would send every run to apt-get.
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-wayland libgl-dev libpulse-dev
    libx11-dev libxrandr-dev
    fonts-liberation2 fonts-comic-neue
)

# What the tests and benchmarks need beyond the game: their libraries, a private X server and
# its tools for the tests of the real program and the display modes (xprop, in x11-utils, reads
# which window a window belongs to), a window manager that frames and moves the windows there as
# a desktop does, a headless Wayland compositor, a private sound server with a null output and a
# sound file reader to hear what the game plays, a screen grabber to see what it shows, and the
# validators of the installed desktop files.
TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-xserver-utils x11-utils openbox weston
    pulseaudio pulseaudio-utils sox imagemagick
    desktop-file-utils appstream
)

# The packages among the arguments that are not installed, one query for all of them.
missing_packages() {
    local installed
    installed="$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null |
        awk '$NF == "installed" { print $1 }' || true)"
    local p
    for p in "$@"; do
        grep -qx -- "$p" <<<"$installed" || echo "$p"
    done
}

install_packages() {
    local missing
    mapfile -t missing < <(missing_packages "${PACKAGES[@]}" "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures the preset's build folder (quietly: its errors still reach standard error) and
# builds the given targets, or everything.
build() {
    local preset="$1"
    shift
    cmake --preset "$preset" -S "$ROOT" >/dev/null
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
}

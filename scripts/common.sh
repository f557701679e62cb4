# Shared by the set-up scripts: installs what a fresh Debian 12 machine is missing and builds.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libpulse-dev qt6-svg-dev libqt6svg6-dev libgl-dev
    libx11-dev libxrandr-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 fonts-comic-neue
)

# What the tests need beyond the build: a private X server and its tools for the tests of the
# real program and the display modes, and the validators of the installed desktop files.
TEST_PACKAGES=(
    xvfb xdotool x11-xserver-utils desktop-file-utils appstream
)

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local preset="$1"
    cmake --preset "$preset" -S "$ROOT" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}

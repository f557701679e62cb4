#!/usr/bin/env bash
# The set-up scripts on a machine where they have run once: every package they name is a real
# package that is installed, so a second run calls neither apt-get nor sudo.  The play command
# asks only for the game's packages, configures the game alone (no tests, no benchmarks) on its
# first run only, and then builds the game and its sound module only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/common.sh"
fail=0

# A name that only another package provides is never reported installed.
missing="$(missing_packages "${PACKAGES[@]}" "${TEST_PACKAGES[@]}")"
if [ -n "$missing" ]; then
    echo "named by the scripts but not installed: $missing" >&2
    fail=1
fi

# Installers that note their call, ahead of the real ones on the path.
shims="$(mktemp -d)"
trap 'rm -rf "$shims"' EXIT
for tool in apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$shims" > "$shims/$tool"
    chmod +x "$shims/$tool"
done
output="$(PATH="$shims:$PATH" install_packages "${TEST_PACKAGES[@]}" 2>&1)"
if [ -s "$shims/calls" ]; then
    echo "a second run called: $(cat "$shims/calls")" >&2
    fail=1
fi
if [ -n "$output" ]; then
    echo "a second run printed before the build: $output" >&2
    fail=1
fi

# The play command, run from a copy of the scripts whose build tool only notes its call (a
# configure leaves its build file behind, as a real one does) and whose game only says so.
copy="$shims/tree"
mkdir -p "$copy/build/play/src"
cp -r "$root/scripts" "$copy/"
printf '#!/bin/sh\necho started\n' > "$copy/build/play/src/slots-tilvo"
cat > "$shims/cmake" <<EOF
#!/bin/sh
echo "cmake \$*" >> "$shims/calls"
case " \$* " in *" --build "*) exit 0 ;; esac
while [ \$# -gt 0 ]; do
    [ "\$1" = -B ] && mkdir -p "\$2" && : > "\$2/build.ninja"
    shift
done
EOF
chmod +x "$copy/build/play/src/slots-tilvo" "$shims/cmake"
# Runs the play command: what it printed, configured, built and asked apt-get to install.
play() {
    : > "$shims/calls"
    played="$(PATH="$shims:$PATH" bash "$copy/scripts/play" 2>&1)" || true
    configured="$(grep '^cmake' "$shims/calls" | grep -v -- '--build' || true)"
    built="$(grep -- '--build' "$shims/calls" || true)"
    asked="$(grep -o 'apt-get install .*' "$shims/calls" | tr ' ' '\n' | grep -v '^-' |
        tail -n +3 || true)"
}

# The first play on a machine that has nothing yet: it asks for the game's packages, not for
# what only the tests and benchmarks are built or run with, and configures the game alone.
printf '#!/bin/sh\nexit 0\n' > "$shims/dpkg-query"
chmod +x "$shims/dpkg-query"
play
rm "$shims/dpkg-query"
for p in libgtest-dev libgmock-dev libbenchmark-dev "${TEST_PACKAGES[@]}"; do
    if grep -qx -- "$p" <<<"$asked"; then
        echo "scripts/play asked for $p, which only the tests need" >&2
        fail=1
    fi
done
for p in "${PACKAGES[@]}"; do
    if ! grep -qx -- "$p" <<<"$asked"; then
        echo "scripts/play did not ask for the game's package $p; it asked for:" $asked >&2
        fail=1
    fi
done
if [ "$(grep -c . <<<"$configured")" != 1 ] || [[ "$configured" != *"-DTILVO_TESTS=OFF"* ]] ||
    [[ "$configured" != *"-DTILVO_BENCH=OFF"* ]]; then
    echo "the first play configured: $configured" >&2
    fail=1
fi

# Once it has run, a play goes straight to building its two targets, and starts the game.
play
if [ "$played" != started ] || [ -n "$configured" ] ||
    [[ "$built" != *"--target slots-tilvo tilvo-sound" ]]; then
    echo "a second play printed: $played" >&2
    echo "configured: $configured" >&2
    echo "and built: $built" >&2
    fail=1
fi
exit $fail

#!/usr/bin/env bash
# The set-up scripts on a machine where they have run once: every package they name is a real
# package that is installed, so a second run calls neither apt-get nor sudo; and the play
# command builds the game and its sound module only.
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

# The play command builds its two targets and nothing else before it starts the game: run
# from a copy of the scripts whose build tool only notes its call and whose game only says so.
copy="$shims/tree"
mkdir -p "$copy/build/default/src"
cp -r "$root/scripts" "$copy/"
printf '#!/bin/sh\necho started\n' > "$copy/build/default/src/slots-tilvo"
printf '#!/bin/sh\necho "cmake $*" >> "%s/calls"\n' "$shims" > "$shims/cmake"
chmod +x "$copy/build/default/src/slots-tilvo" "$shims/cmake"
played="$(PATH="$shims:$PATH" bash "$copy/scripts/play" 2>&1)"
build="$(grep -- '--build' "$shims/calls" || true)"
if [ "$played" != started ] || [[ "$build" != *"--target slots-tilvo tilvo-sound" ]]; then
    echo "scripts/play printed: $played" >&2
    echo "and built: $build" >&2
    fail=1
fi
exit $fail

#!/usr/bin/env bash
# The build's drawing program: a drawing with text is drawn (the font database needs the
# application object), at the frames' size unless told another, and a wrong call ends with
# status 2 and the usage on standard error, a file that is no picture with status 1.
#   artgen_test.sh <artgen>
set -uo pipefail
artgen=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cat >text.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="125" height="125" viewBox="0 0 125 125">
  <rect width="125" height="125" fill="#0a3a6b"/>
  <text x="12" y="70" font-family="Liberation Sans" font-size="40" fill="#fff">Tilvo</text>
</svg>
SVG
echo 'not a picture' >broken.svg

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# side <png>: the width and height of a PNG, from its header.
side() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

"$artgen" out text.svg 2>err || fail "a drawing with text: status $? ($(cat err))"
[[ -f out/text.png && $(side out/text.png) == 125x125 ]] ||
    fail "a drawing with text: no 125 x 125 picture"
"$artgen" --side 48 small text.svg 2>err || fail "--side 48: status $? ($(cat err))"
[[ -f small/text.png && $(side small/text.png) == 48x48 ]] || fail "--side 48: no 48 x 48 picture"

# A wrong call: its arguments, then the status and what standard error must say.
while IFS='|' read -r arguments status says; do
    # shellcheck disable=SC2086  # the arguments are words on purpose
    "$artgen" $arguments 2>err
    got=$?
    ((got == status)) || fail "artgen $arguments: status $got, not $status"
    grep -q -- "$says" err || fail "artgen $arguments: standard error lacks '$says': $(cat err)"
done <<'CASES'
|2|usage: artgen
out|2|usage: artgen
--side|2|--side needs a number
--side 0 out text.svg|2|the side 0 is not a number
--side 5000 out text.svg|2|the side 5000 is not a number
--side ten out text.svg|2|the side ten is not a number
--size 10 out text.svg|2|unknown option --size
out broken.svg|1|broken.svg is not a picture
out missing.svg|1|missing.svg is not a picture
CASES
[[ ! -e out/broken.png ]] || fail "a file that is no picture left a picture"
((failed == 0)) && echo "artgen draws text and refuses wrong calls"
exit "$failed"

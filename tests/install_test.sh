#!/usr/bin/env bash
# A packager's install: `cmake --install` into a temporary prefix puts the program, its desktop
# entry, its icon and its AppStream metainfo where a desktop finds them, and both files pass
# their validators.  Skipped (exit 77) where the validators are missing.
set -euo pipefail
build=$1
id=com.example.slotstilvo
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "the install failed"; }
rm -f "$prefix.log"
(cd "$prefix" && find . -type f | sort)

[[ -x $prefix/bin/slots-tilvo ]] || fail "no program in bin/"
# The program finds its audio module by a path relative to its own folder (kept as UTF-16).
module=$(strings -el "$prefix/bin/slots-tilvo" | grep -m1 '^/\.\./.*/libtilvo-sound\.so$') ||
    fail "no relative audio module path in the program"
[[ -f $prefix/bin$module ]] || fail "the audio module is not at bin$module"
# Nothing of the build folder is compiled into what is installed (its debugging notes aside):
# the installed program never looks there for code.
build_dir=$(cd "$build" && pwd)
for f in "$prefix/bin/slots-tilvo" "$prefix/bin$module"; do
    strip -o "$prefix/stripped" "$f"
    if strings -a "$prefix/stripped" | grep -qF "$build_dir" ||
        strings -a -el "$prefix/stripped" | grep -qF "$build_dir"; then
        fail "${f#"$prefix"/} names the build folder $build_dir"
    fi
    rm -f "$prefix/stripped"
done
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
for f in "$desktop" "$metainfo" "$icon"; do [[ -f $f ]] || fail "missing ${f#"$prefix"/}"; done

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $out"
[[ -z $out ]] || fail "desktop entry not clean: $out"
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "metainfo: $out"
[[ $out != *"pedantic:"* && $out != *"info:"* && $out != *"warning:"* ]] || fail "metainfo not clean: $out"

# The entry starts the installed program by name and shows the installed icon.
grep -qx 'Exec=slots-tilvo' "$desktop" || fail "the entry does not start slots-tilvo"
grep -qx "Icon=$id" "$desktop" || fail "the entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"
echo "installed and validated"

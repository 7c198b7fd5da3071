#!/usr/bin/env bash
# Renders the picture of every example input in examples/ with headless
# Chromium: the page must parse without errors (no parser error in the DOM
# Chromium dumps, none in its log) and its screenshot must not be blank
# (more than one colour). Skipped (exit status 77) when Chromium is not
# installed; .ci/run installs it (Debian package chromium).
#
# Usage: chromium_render_test.sh DTLREC SOURCE_DIR
set -u
dtlrec=$1
source_dir=$2

source "$source_dir/tests/output/chromium_setup.sh"

# The number of colours of a PNG screenshot.
colours() { python3 "$source_dir/tests/output/png_colours.py" "$1"; }

status=0
for example in "$source_dir"/examples/*.txt; do
    name=$(basename "$example" .txt)
    svg="$work/$name.svg"
    if ! "$dtlrec" -q --seed 1 -i "$example" -o /dev/null --svg "$svg"; then
        echo "$name: dtlrec failed"
        status=1
        continue
    fi
    if command -v xmllint >/dev/null 2>&1 && ! xmllint --noout "$svg"; then
        echo "$name: the picture is not well-formed XML"
        status=1
    fi
    timeout 120 "$browser" "${flags[@]}" --user-data-dir="$work/dom-$name" --enable-logging=stderr --v=0 \
        --dump-dom "file://$svg" >"$work/$name.dom" 2>"$work/$name.log"
    if grep -q parsererror "$work/$name.dom" || ! grep -q '^<svg' "$work/$name.dom"; then
        echo "$name: Chromium could not parse the picture:"
        head -c 2000 "$work/$name.dom"
        status=1
    fi
    # (Its complaints about the missing desktop bus are no rendering errors.)
    if grep 'ERROR:' "$work/$name.log" | grep -v 'dbus/' | grep -E '(XML|SVG|svg|parse|Uncaught)'; then
        echo "$name: Chromium reported an error while rendering"
        status=1
    fi
    # The picture at its natural size, up to 3000 pixels each way.
    width=$(grep -o -m1 'width="[0-9]*' "$svg" | head -1 | tr -dc 0-9)
    height=$(grep -o -m1 'height="[0-9]*' "$svg" | head -1 | tr -dc 0-9)
    width=$((width > 3000 ? 3000 : width + 1))
    height=$((height > 3000 ? 3000 : height + 1))
    timeout 120 "$browser" "${flags[@]}" --user-data-dir="$work/shot-$name" --screenshot="$work/$name.png" \
        --window-size="$width,$height" "file://$svg" >/dev/null 2>&1
    if [ ! -s "$work/$name.png" ]; then
        echo "$name: no screenshot"
        status=1
        continue
    fi
    count=$(colours "$work/$name.png")
    if [ "${count:-0}" -le 1 ]; then
        echo "$name: the screenshot is blank"
        status=1
    else
        echo "$name: rendered ${width}x${height}, $count colours"
    fi
done
exit $status

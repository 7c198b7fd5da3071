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

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "chromium is not installed (Debian package chromium): skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi

# The number of colours of a PNG screenshot (8-bit RGB or RGBA), decoded with
# zlib and the PNG row filters.
colours() {
    python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat = 8, b''
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
assert depth == 8 and colour in (2, 6), 'unexpected PNG format'
bpp = 3 if colour == 2 else 4
raw = zlib.decompress(idat)
stride = width * bpp
previous = bytearray(stride)
seen = set()
for row in range(height):
    start = row * (stride + 1)
    kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = previous[i]
        c = previous[i - bpp] if i >= bpp else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    if row % 4 == 0:
        for i in range(0, stride, bpp * 4):
            seen.add(bytes(line[i:i + 3]))
    previous = line
print(len(seen))
PY
}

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

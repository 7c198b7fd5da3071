# Sourced by the tests that run headless Chromium: sets browser, flags (a
# fresh profile folder is each call's own --user-data-dir under work) and
# work, a folder removed on exit. Exits with status 77 (skipped) when
# Chromium is not installed; .ci/run installs it (Debian package chromium).
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
    echo "chromium is not installed (Debian package chromium): skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars)
# The sandbox cannot start as root.
if [ "$(id -u)" = 0 ]; then flags+=(--no-sandbox); fi

#!/usr/bin/env bash
# The run's page (--html) and the pictures of one family (--svg-dir) in
# headless Chromium: the page loads without an error in the console, the
# address FILE#family=NAME shows that family's picture, a click on a column's
# head sorts the family table (up, then down), the filter hides the rows of
# other names, and the screenshots are not blank. All checked in the DOM
# Chromium dumps. Skipped (exit status 77) when Chromium is not installed.
#
# Usage: chromium_page_test.sh DTLREC SOURCE_DIR
set -u
dtlrec=$1
source_dir=$2

source "$source_dir/tests/output/chromium_setup.sh"
status=0
fault() {
    echo "$1"
    status=1
}

# dump NAME URL: the DOM in $work/NAME.dom, the log in $work/NAME.log.
dump() {
    timeout 120 "$browser" "${flags[@]}" --user-data-dir="$work/profile-$1" --enable-logging=stderr --v=0 \
        --virtual-time-budget=5000 --dump-dom "$2" >"$work/$1.dom" 2>"$work/$1.log"
    if grep -E 'CONSOLE|Uncaught' "$work/$1.log"; then fault "$1: the page wrote to the console"; fi
}

# shot NAME URL WIDTH HEIGHT: a screenshot, which must have more than one colour.
shot() {
    timeout 120 "$browser" "${flags[@]}" --user-data-dir="$work/shot-$1" --screenshot="$work/$1.png" \
        --window-size="$3,$4" "$2" >/dev/null 2>&1
    if [ ! -s "$work/$1.png" ]; then
        fault "$1: no screenshot"
        return
    fi
    local count
    count=$(python3 "$source_dir/tests/output/png_colours.py" "$work/$1.png")
    if [ "${count:-0}" -le 1 ]; then fault "$1: the screenshot is blank"; else echo "$1: $count colours"; fi
}

# The page with a script of the test's own after the page's.
with_script() {
    python3 - "$work/page.html" "$work/$1.html" "$2" <<'PY'
import sys
page = open(sys.argv[1], encoding='utf-8').read()
open(sys.argv[2], 'w', encoding='utf-8').write(page.replace('</body>', '<script>' + sys.argv[3] + '</script>\n</body>'))
PY
}

# check DOM PYTHON-EXPRESSION MESSAGE: rows is the family table's rows, as lists of cell texts.
check() {
    python3 - "$work/$1.dom" "$2" "$3" <<'PY' || status=1
import re, sys, html
dom = open(sys.argv[1], encoding='utf-8').read()
body = dom[dom.index('<table class="sortable" id="families"'):]
body = body[:body.index('</tbody>')]
rows, hidden = [], []
for tr in re.findall(r'<tr([^>]*)>(.*?)</tr>', body, re.S)[1:]:
    rows.append([html.unescape(re.sub('<[^>]*>', '', c)) for c in re.findall(r'<td[^>]*>(.*?)</td>', tr[1], re.S)])
    hidden.append('hidden' in tr[0])
number = lambda text: float(text) if text else float('-inf')
if not eval(sys.argv[2]):
    print(sys.argv[3])
    sys.exit(1)
PY
}

examples=$source_dir/examples/families
if ! "$dtlrec" -q -s --seed 1 --species "$examples/species.nwk" --families "$examples/families.txt" \
        --html "$work/page.html" --svg-dir "$work/pictures" >/dev/null; then
    echo "dtlrec failed"
    exit 1
fi

dump loaded "file://$work/page.html#family=fam_iqtree"
grep -q '<div id="family-view" class="picture" data-family="fam_iqtree"><svg' "$work/loaded.dom" ||
    fault "the address #family=fam_iqtree does not show its picture"
grep -Eq '<tr data-family="fam_iqtree" class="[^"]*selected' "$work/loaded.dom" || fault "the row of fam_iqtree is not marked"
check loaded "len(rows) == 3 and [r[1].strip() for r in rows] == ['fam_raxml', 'fam_iqtree', 'fam_rooted']" \
    "the family table does not hold the three families in input order"

# The cost is the sixth column, the family's name the second.
click='document.querySelectorAll("#families th")'
with_script up "$click[5].click();"
dump up "file://$work/up.html"
check up "[number(r[5]) for r in rows] == sorted(number(r[5]) for r in rows) and len(set(r[5] for r in rows)) > 1" \
    "one click on the cost does not sort the families up"
grep -q 'aria-sort="ascending">cost' "$work/up.dom" || fault "the cost column is not marked as sorted up"
with_script down "$click[5].click(); $click[5].click();"
dump down "file://$work/down.html"
check down "[number(r[5]) for r in rows] == sorted((number(r[5]) for r in rows), reverse=True)" \
    "two clicks on the cost do not sort the families down"
with_script names "$click[1].click();"
dump names "file://$work/names.html"
check names "[r[1].strip() for r in rows] == sorted(r[1].strip() for r in rows)" "the names do not sort"
with_script filtered 'var f = document.getElementById("filter"); f.value = "RAX"; f.dispatchEvent(new Event("input"));'
dump filtered "file://$work/filtered.html"
check filtered "[r[1].strip() for r, h in zip(rows, hidden) if not h] == ['fam_raxml']" "the filter does not hide other names"
# Clicking a row shows its picture, as the address does.
with_script clicked 'document.querySelector("#families tbody tr:nth-child(3)").click();'
dump clicked "file://$work/clicked.html"
grep -q '<div id="family-view" class="picture" data-family="fam_rooted"><svg' "$work/clicked.dom" ||
    fault "a click on the row of fam_rooted does not show its picture"

shot page "file://$work/page.html#family=fam_iqtree" 1200 2000
for picture in "$work"/pictures/*.svg; do
    name=$(basename "$picture" .svg)
    width=$(grep -o -m1 'width="[0-9]*' "$picture" | head -1 | tr -dc 0-9)
    height=$(grep -o -m1 'height="[0-9]*' "$picture" | head -1 | tr -dc 0-9)
    shot "$name" "file://$picture" "$width" "$height"
done
exit $status

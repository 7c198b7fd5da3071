/*
 * Holds the style sheet and the script of the report page as raw string literals. The two meet in
 * the page's markup: the script sets aria-sort, "pictured" and "selected", and the style sheet
 * turns these into arrows, marks and colours. A click on a family's row only changes the address;
 * the hashchange event then leads through fromAddress to show, so a click, a typed address and the
 * browser's back button take the same path. An id, class or data attribute renamed here must be
 * renamed in the page's markup too.
 */
#include "output/html/html_assets.h"

// The raw literal passes backslashes on unchanged, so \25B2 reaches the browser as a CSS escape
// and not as a C++ one. It ends at the first closing parenthesis followed directly by a double
// quote, a pair that must not occur in the text; the same holds for the script below.
const char kPageStyle[] = R"(body{font-family:system-ui,sans-serif;margin:1.5em;color:#202020}
h1{font-size:1.5em}h2{font-size:1.2em;margin-top:1.6em;border-bottom:1px solid #ccc}
table{border-collapse:collapse;font-size:0.9em}th,td{padding:2px 8px;border-bottom:1px solid #e4e4e4;text-align:left}
td.n{text-align:right;font-variant-numeric:tabular-nums}
table.sortable th{cursor:pointer;background:#f2f2f2;position:sticky;top:0}
th[aria-sort=ascending]::after{content:" \25B2"}th[aria-sort=descending]::after{content:" \25BC"}
.scroll{max-height:32em;overflow:auto;border:1px solid #ddd;display:inline-block}
#families tbody tr{cursor:pointer}#families tbody tr:hover{background:#eef4ff}
#families tr.selected{background:#dbe8ff}#families tr.skipped{color:#a04000}
tr.pictured td:nth-child(2)::before{content:"\25A3  ";color:#1b7f3b}
.picture{overflow:auto;border:1px solid #ddd;margin-top:0.5em}.picture svg{display:block}
#family-note{color:#505050}input{font-size:1em;padding:2px 6px;margin:0.4em 0}
)";

// The script looks up its elements without checking for null, so the family table, the filter
// field and the picture templates must exist when it runs. In a numeric column a cell that is no
// number counts as -Infinity: 10, blank, 3 sorts upwards as blank, 3, 10. Ties keep their present
// order in both directions through _at. The map of pictures has no prototype, so a family called
// "constructor" finds no inherited entry. The last call serves an address that names a family when
// the page opens.
const char kPageScript[] = R"((function () {
  'use strict';
  function value(row, i, numeric) {
    var text = row.cells[i].textContent;
    if (!numeric) return text;
    var v = parseFloat(text);
    return isNaN(v) ? -Infinity : v;
  }
  function sortBy(table, i) {
    var heads = table.tHead.rows[0].cells, head = heads[i];
    var numeric = head.getAttribute('data-type') === 'number';
    var up = head.getAttribute('aria-sort') !== 'ascending';
    for (var k = 0; k < heads.length; ++k) heads[k].removeAttribute('aria-sort');
    head.setAttribute('aria-sort', up ? 'ascending' : 'descending');
    var body = table.tBodies[0], rows = Array.prototype.slice.call(body.rows);
    rows.forEach(function (row, k) { row._at = k; });
    rows.sort(function (a, b) {
      var x = value(a, i, numeric), y = value(b, i, numeric);
      var c = x < y ? -1 : x > y ? 1 : 0;
      return (up ? c : -c) || a._at - b._at;
    });
    var sorted = document.createDocumentFragment();
    rows.forEach(function (row) { sorted.appendChild(row); });
    body.appendChild(sorted);
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (head, i) {
      head.addEventListener('click', function () { sortBy(table, i); });
    });
  });
  var families = document.getElementById('families');
  var filter = document.getElementById('filter');
  filter.addEventListener('input', function () {
    var wanted = filter.value.toLowerCase();
    Array.prototype.forEach.call(families.tBodies[0].rows, function (row) {
      row.hidden = row.getAttribute('data-family').toLowerCase().indexOf(wanted) < 0;
    });
  });
  var pictures = Object.create(null);
  Array.prototype.forEach.call(document.querySelectorAll('template.family-picture'), function (t) {
    pictures[t.getAttribute('data-family')] = t;
  });
  Array.prototype.forEach.call(families.tBodies[0].rows, function (row) {
    if (pictures[row.getAttribute('data-family')]) row.classList.add('pictured');
  });
  function show(name) {
    var view = document.getElementById('family-view'), note = document.getElementById('family-note');
    view.textContent = '';
    Array.prototype.forEach.call(families.querySelectorAll('tr.selected'), function (row) {
      row.classList.remove('selected');
    });
    Array.prototype.forEach.call(families.tBodies[0].rows, function (row) {
      if (row.getAttribute('data-family') === name) row.classList.add('selected');
    });
    var picture = pictures[name];
    if (picture) {
      view.appendChild(picture.content.cloneNode(true));
      view.setAttribute('data-family', name);
      note.textContent = 'Family ' + name + ':';
    } else {
      view.removeAttribute('data-family');
      note.textContent = 'The page holds no picture of family ' + name + ' (see --html-families).';
    }
  }
  families.tBodies[0].addEventListener('click', function (event) {
    var row = event.target.closest('tr');
    if (row) location.hash = 'family=' + encodeURIComponent(row.getAttribute('data-family'));
  });
  function fromAddress() {
    var match = /^#family=(.*)$/.exec(location.hash);
    if (!match) return;
    var name = match[1];
    try {
      name = decodeURIComponent(name);
    } catch (malformed) {
      // A name with a bare "%": taken as written.
    }
    show(name);
  }
  window.addEventListener('hashchange', fromAddress);
  fromAddress();
})();
)";

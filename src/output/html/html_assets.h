// The style sheet and the script of the run's page, written into the page
// itself: it opens from a file, without a network or anything installed.
#pragma once

extern const char kPageStyle[];
// Sorts every table of class "sortable" by a click on a column's head,
// filters the family table by name, and shows the picture of the family
// whose row is clicked or which the address names (#family=NAME).
extern const char kPageScript[];

// A view of the two rows of one gene node over every species node (its idx).
#pragma once

#include "reconcile/narrow_cells.h"

// The cost and subtree-cost rows of one gene node.
struct CostRows {
    const int* cost;
    const int* sub;
};

// The cells of one row held in ints or in narrow cells, read one at a time.
struct RowCells {
    const int* wide;  // null for a narrow row
    const NarrowCell* narrow;
    int operator[](int s) const { return wide ? wide[s] : widenCell(narrow[s]); }
};

// The cost and subtree-cost rows of one gene node in either width.
struct CellRows {
    RowCells cost, sub;
};

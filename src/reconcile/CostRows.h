// A view of the two rows of one gene node over every species node (its idx).
#pragma once

#include <algorithm>

#include "base/cost.h"
#include "reconcile/narrow_cells.h"

// The cost and subtree-cost rows of one gene node.
struct CostRows {
    const int* cost;
    const int* sub;
};

// A narrow row stored packed: the cells of the count species nodes of
// listed alone, one after the other in its order, which is the species
// post-order (rank gives each species node's place in it). Every other
// cell of the row is kUnreachableCost.
struct PackedCells {
    const NarrowCell* cells = nullptr;
    const int* listed = nullptr;
    int count = 0;
    const int* rank = nullptr;

    // Where s lies in listed, or -1.
    int positionOf(int s) const
    {
        const int* end = listed + count;
        const int* at = std::lower_bound(listed, end, s, [&](int x, int y) { return rank[x] < rank[y]; });
        return at != end && *at == s ? static_cast<int>(at - listed) : -1;
    }
    int operator[](int s) const
    {
        const int k = positionOf(s);
        return k < 0 ? kUnreachableCost : widenCell(cells[k]);
    }
};

// The cells of one row held in ints, in narrow cells or packed narrow
// cells, read one at a time.
struct RowCells {
    const int* wide;          // null for a narrow row
    const NarrowCell* narrow; // null for an int or a packed row
    PackedCells packed = {};
    int operator[](int s) const { return wide ? wide[s] : narrow ? widenCell(narrow[s]) : packed[s]; }
};

// The cost and subtree-cost rows of one gene node in either width.
struct CellRows {
    RowCells cost, sub;
};

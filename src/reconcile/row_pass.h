// One row of the pass: the cost and subtree-cost cells of a gene node over
// every species node, children first, each cost cell from the candidates of
// the cell as the engine weighs them.
#pragma once

#include <algorithm>

#include "base/cost.h"
#include "recipients/SpeciesIndex.h"
#include "reconcile/candidates.h"

// Writes cost and sub in species post-order, the cost cell at s from
// cellCost(s, s1, s2) (s1 and s2 the children of s, -1 at a leaf), which is
// at most INFCOST; calls outOfRange() for a cell below -INFCOST, which the
// tables cannot hold. Returns the smallest cost. Inlined into its caller,
// so that what cellCost reads stays in registers across the cells.
template <class CellCost, class OutOfRange>
[[gnu::always_inline]] inline int fillCostRow(const SpeciesIndex& index, long long lossCost, int* cost, int* sub, CellCost&& cellCost,
                   OutOfRange&& outOfRange)
{
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    int smallest = INFCOST;
    for (const int s : index.postorder) {
        const int s1 = child0[s], s2 = child1[s];
        const long long min = cellCost(s, s1, s2);
        if (min < -INFCOST) outOfRange();
        cost[s] = static_cast<int>(min);
        smallest = std::min(smallest, cost[s]);
        const long long best = subtreeCell(min, sub, s1, s2, lossCost);
        if (best < -INFCOST) outOfRange();
        sub[s] = static_cast<int>(best);
    }
    return smallest;
}

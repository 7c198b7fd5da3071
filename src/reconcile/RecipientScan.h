// The best transfer recipient found by scanning every species node: for a
// transfer out of the branch above s, the cheapest node x whose branch
// overlaps that branch in time or starts at the same time, excluding the
// root, s, the children of s and the parent of s; the earliest node of the
// species nodes wins a tie. This is the reference the fast search is checked
// against.
#pragma once

#include "reconcile/SpeciesIndex.h"

class RecipientScan {
public:
    explicit RecipientScan(const SpeciesIndex& species) : species(species) {}

    // Makes costRow (one cost per species node) the row the queries read.
    void prepareRow(const int* costRow) { row = costRow; }

    // The cheapest value, or INFCOST when none is cheaper; recipient is set
    // only when a value is cheaper than INFCOST. s is not the root.
    int bestOut(int s, int& recipient) const;

    // Number of edges from s to x as the transfer cost counts them.
    int distance(int s, int x) const;

private:
    bool qualifies(int s, int x) const;

    const SpeciesIndex& species;
    const int* row = nullptr;
};

// Extra cost of a transfer over the given distance, by the transfer-cost type.
int transferExtra(int distance);

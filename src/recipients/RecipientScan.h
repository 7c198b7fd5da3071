// The best transfer recipient found by scanning every species node: for a
// transfer out of the branch above s, the cheapest node x that the recipient
// rule in force admits (RecipientRule: by the time test, or every node that
// is neither an ancestor nor a descendant of s); the earliest node of the
// species nodes wins a tie. This is the reference the fast search is checked
// against.
#pragma once

#include <algorithm>

#include "cli/settings.h"
#include "reconcile/CostTables.h"
#include "recipients/SpeciesIndex.h"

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

    // Whether x may receive a transfer out of the branch above s.
    bool admits(int s, int x) const;

private:
    const SpeciesIndex& species;
    const RecipientRule rule = recipientRule;
    const int* row = nullptr;
};

// Whether the branch of x (from its top to its bottom time) may receive a
// transfer out of the branch of s: the branches overlap in time or start at
// the same time. The clauses are kept in their original order so that any
// ordered type of times (doubles, or their ranks) gives the same answer.
template <class Time>
bool transferTimesMeet(Time topS, Time bottomS, Time topX, Time bottomX)
{
    return (topS > topX && bottomX > topS) || (topX < bottomS && bottomS < bottomX) ||
           (topX > topS && bottomS > topX) || topX == topS;
}

// Extra cost of a transfer over the given distance, by the transfer-cost type.
// An extra beyond INFCOST either way makes the transfer unreachable (or out
// of range) anyway, so it is held there and a cost plus an extra fits an int.
inline int transferExtra(int distance)
{
    if (TYPE == 0 || distance < THRESHOLD) return 0;
    const long long extra = static_cast<long long>(ADD) * (TYPE == 1 ? 1 : distance / THRESHOLD);
    return static_cast<int>(std::clamp<long long>(extra, -INFCOST, INFCOST));
}

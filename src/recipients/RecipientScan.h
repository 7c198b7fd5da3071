// The best transfer recipient found by scanning every species node: for a
// transfer out of the branch above s, the cheapest node x that the recipient
// rule in force admits (RecipientRule: by the time test, or every node that
// is neither an ancestor nor a descendant of s); the earliest node of the
// species nodes wins a tie. This is the reference the fast search is checked
// against.
#pragma once

#include "base/RunSettings.h"
#include "recipients/SpeciesIndex.h"

class RecipientScan {
public:
    RecipientScan(const SpeciesIndex& species, RecipientRule rule, const TransferCostRule& transferCost)
        : species(species), rule(rule), transferCost(transferCost)
    {
    }

    // Makes costRow (one cost per species node) the row the queries read.
    void prepareRow(const int* costRow) { row = costRow; }

    // The cheapest value, or kUnreachableCost when none is cheaper; recipient is set
    // only when a value is cheaper than kUnreachableCost. s is not the root.
    int bestOut(int s, int& recipient) const;

    // Number of edges from s to x as the transfer cost counts them.
    int distance(int s, int x) const;

    // Whether x may receive a transfer out of the branch above s.
    bool admits(int s, int x) const;

private:
    const SpeciesIndex& species;
    const RecipientRule rule;
    const TransferCostRule transferCost;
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

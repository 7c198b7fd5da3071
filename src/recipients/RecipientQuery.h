// One transfer search about a cost row, answered by looking at every
// species node once without preparing the row: for a row asked about one
// or two species nodes, as a back-track asks, this costs a fraction of a
// preparation. Gives the answers of RecipientScan.
#pragma once

#include "recipients/RecipientPlan.h"

class RecipientQuery {
public:
    RecipientQuery(const RecipientPlan& plan, const int* costRow) : plan(plan), row(costRow) {}
    // The same search over the count species nodes of cells alone, in any
    // order: the row holds kUnreachableCost at every other node, and no
    // transfer costs less than nothing.
    RecipientQuery(const RecipientPlan& plan, const int* costRow, const int* cells, int count)
        : plan(plan), row(costRow), cells(cells), count(count)
    {
    }

    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const { return cells ? bestOutOfCells(s, recipient) : bestOutOfRow(s, recipient); }

private:
    int bestOutOfRow(int s, int& recipient) const;
    int bestOutOfCells(int s, int& recipient) const;

    const RecipientPlan& plan;
    const int* const row;
    const int* const cells = nullptr;
    const int count = 0;
};

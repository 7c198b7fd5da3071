// One transfer search about a cost row, answered by looking at every
// species node once without preparing the row: for a row asked about one
// or two species nodes, as a back-track asks, this costs a fraction of a
// preparation. Gives the answers of RecipientScan.
#pragma once

#include "recipients/RecipientPlan.h"

class RecipientQuery {
public:
    RecipientQuery(const RecipientPlan& plan, const int* costRow) : plan(plan), row(costRow) {}

    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const;

private:
    const RecipientPlan& plan;
    const int* const row;
};

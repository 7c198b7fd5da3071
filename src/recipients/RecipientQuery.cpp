#include "recipients/RecipientQuery.h"

#include <limits>

int RecipientQuery::bestOutOfRow(int s, int& recipient) const
{
    const bool varies = plan.transferCost.varies();
    // A node whose cost with the least extra cost cannot beat the best so
    // far is not asked whether it is admitted; without a bound every node is.
    const long long low = !varies ? 0 : plan.extrasBounded ? plan.extraLow : std::numeric_limits<int>::min();
    int best = kUnreachableCost;
    for (int x = 1, n = plan.species.size(); x < n; ++x) {
        if (row[x] + low >= best || !plan.admits(s, x)) continue;
        const int value = row[x] + (varies ? plan.transferCost.extra(plan.distance(s, x)) : 0);
        if (value < best) {
            best = value;
            recipient = x;
        }
    }
    return best;
}

int RecipientQuery::bestOutOfCells(int s, int& recipient) const
{
    const bool varies = plan.transferCost.varies();
    // The row's scan meets the nodes by index and keeps the first of the
    // cheapest: here ties go to the lower index.
    int best = kUnreachableCost;
    for (int k = 0; k < count; ++k) {
        const int x = cells[k];
        if (x == 0 || row[x] > best || !plan.admits(s, x)) continue;
        const int value = row[x] + (varies ? plan.transferCost.extra(plan.distance(s, x)) : 0);
        if (value < best || (value == best && value < kUnreachableCost && x < recipient)) {
            best = value;
            recipient = x;
        }
    }
    return best;
}

#include "recipients/RecipientShortlist.h"

#include <algorithm>

void RecipientShortlist::build(const RecipientPlan& plan, const int* costRow)
{
    count = 0;
    complete = true;
    RecipientKey last = reachableLimit;  // a candidate must be cheaper to enter
    auto enter = [&](int x) {
        const RecipientKey key = recipientKey(costRow[x], x);
        if (key >= last) {
            if (key < reachableLimit) complete = false;
            return;
        }
        if (count == length) complete = false;
        int i = count < length ? count++ : length - 1;
        for (; i > 0 && keys[i - 1] > key; --i) keys[i] = keys[i - 1];
        keys[i] = key;
        if (count == length) last = keys[length - 1];
    };
    // Most of a row costs more than the list's last entry once it is full:
    // a chunk whose cheapest cell does is passed over at once.
    constexpr int chunk = 16;
    const int n = plan.species.size();
    int x = 1;  // the root never receives a transfer
    for (; x + chunk <= n; x += chunk) {
        int cheapest = costRow[x];
        for (int j = 1; j < chunk; ++j) cheapest = std::min(cheapest, costRow[x + j]);
        if (count == length && cheapest > keyValue(last)) {
            if (cheapest < kUnreachableCost) complete = false;
            continue;
        }
        if (count < length && cheapest >= kUnreachableCost) continue;
        for (int j = 0; j < chunk; ++j) enter(x + j);
    }
    for (; x < n; ++x) enter(x);
}

#include "recipients/RecipientShortlist.h"

void RecipientShortlist::build(const RecipientPlan& plan, const int* costRow)
{
    count = 0;
    complete = true;
    // The root never receives a transfer.
    RecipientKey last = reachableLimit;  // a candidate must be cheaper to enter
    for (int x = 1, n = plan.species.size(); x < n; ++x) {
        const RecipientKey key = recipientKey(costRow[x], x);
        if (key >= last) {
            if (key < reachableLimit) complete = false;
            continue;
        }
        if (count == length) complete = false;
        int i = count < length ? count++ : length - 1;
        for (; i > 0 && keys[i - 1] > key; --i) keys[i] = keys[i - 1];
        keys[i] = key;
        if (count == length) last = keys[length - 1];
    }
}

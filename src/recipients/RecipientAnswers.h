#pragma once

#include <vector>

#include "recipients/RecipientPlan.h"
#include "recipients/recipient_key.h"

// The answers of every query about one cost row: either one key by species
// node, or, where plan is set, the row's table of that plan, from which each
// query is answered when it is asked (a row is asked about few of its
// species nodes).
struct RecipientAnswers {
    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const
    {
        const RecipientKey key = plan ? plan->cheapestOutOfLine(keys.data(), s) : keys[s];
        if (key >= reachableLimit) return kUnreachableCost;
        recipient = keyNode(key);
        return keyValue(key);
    }

    std::vector<RecipientKey> keys;  // by species node, or the row's table
    const RecipientPlan* plan = nullptr;
};

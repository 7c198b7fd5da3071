#pragma once

#include <vector>

#include "recipients/recipient_key.h"

// The answers of every query about one cost row.
struct RecipientAnswers {
    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const
    {
        const RecipientKey key = keys[s];
        if (key >= reachableLimit) return kUnreachableCost;
        recipient = keyNode(key);
        return keyValue(key);
    }

    std::vector<RecipientKey> keys;  // by species node
};

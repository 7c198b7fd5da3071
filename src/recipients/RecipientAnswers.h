#pragma once

#include <vector>

#include "recipients/RecipientPlan.h"
#include "recipients/outside_keys.h"
#include "recipients/recipient_key.h"

// The answers of every query about one cost row: one key by species node,
// or, where plan is set, the row's table of that plan, from which each
// query is answered when it is asked (a row is asked about few of its
// species nodes), or, where narrowKeys are set, the 32-bit keys of
// RecipientOutside, read when asked.
struct RecipientAnswers {
    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const
    {
        const RecipientKey key = plan ? plan->cheapestOutOfLine(keys.data(), s) : keyOf(s);
        if (key >= reachableLimit) return kUnreachableCost;
        recipient = keyNode(key);
        return keyValue(key);
    }
    // The key of s where plan is not set.
    RecipientKey keyOf(int s) const { return narrowSet ? wideKey(narrow, narrowKeys[s]) : keys[s]; }

    std::vector<RecipientKey> keys;  // by species node, or the row's table
    const RecipientPlan* plan = nullptr;
    // By species node, as a pass over a row asks them: in the order of
    // RecipientOutside's passes, a row's questions would fall on cache
    // lines far apart.
    std::vector<uint32_t> narrowKeys;
    bool narrowSet = false;  // whether the keys are narrowKeys
    NarrowRow narrow{};
};

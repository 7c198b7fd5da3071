// The few cheapest candidates of a cost row, for the transfer searches of a
// row asked about few of its species nodes. With a fixed transfer cost the
// answer of s is the cheapest admitted candidate by cost and index: when one
// of the shortlist is admitted, the first of them is the answer, since
// every candidate left out costs more; when the list holds every reachable
// candidate and none is admitted, there is no recipient. Otherwise the list
// cannot tell, and the row is prepared in full.
#pragma once

#include "recipients/RecipientPlan.h"
#include "recipients/recipient_key.h"

class RecipientShortlist {
public:
    static constexpr int length = 32;

    // The cheapest reachable candidates of costRow, one cost per species node.
    void build(const RecipientPlan& plan, const int* costRow);
    // Whether the list decides the transfer search of s, with its answer in
    // key (noRecipient for none); s is not the root.
    bool decides(const RecipientPlan& plan, int s, RecipientKey& key) const
    {
        for (int i = 0; i < count; ++i) {
            if (plan.admits(s, keyNode(keys[i]))) {
                key = keys[i];
                return true;
            }
        }
        key = noRecipient;
        return complete;
    }

private:
    RecipientKey keys[length];  // ascending
    int count = 0;
    bool complete = true;  // whether every reachable candidate is listed
};

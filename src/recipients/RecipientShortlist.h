// The few cheapest candidates of a cost row, for the transfer searches of a
// row asked about few of its species nodes. With a fixed transfer cost the
// answer of s is the cheapest admitted candidate by cost and index: when one
// of the shortlist is admitted, the first of them is the answer, since
// every candidate left out costs more; when the list holds every reachable
// candidate and none is admitted, there is no recipient. Otherwise the list
// cannot tell, and the row is prepared in full.
//
// The list is made in two tiers: the row's firstLength cheapest candidates,
// which decide most searches, and, at the first search they leave open, the
// candidates after them up to length in all. A search the first tier leaves
// open is one whose branch lives while few of the cheapest do; the second
// tier decides almost all of those, at a pass over the row where a
// preparation would cost many.
#pragma once

#include <vector>

#include "recipients/RecipientPlan.h"
#include "recipients/recipient_key.h"

class RecipientShortlist {
public:
    static constexpr int firstLength = 32, length = 256;

    // The cheapest reachable candidates of costRow, one cost per species
    // node; costRow must stay as it is while the list is asked.
    void build(const RecipientPlan& plan, const int* costRow);
    // Whether the list decides the transfer search of s, with its answer in
    // key (noRecipient for none); s is not the root.
    bool decides(const RecipientPlan& plan, int s, RecipientKey& key)
    {
        if (firstAdmitted(plan, s, 0, key)) return true;
        key = noRecipient;
        return complete || decidesWithSecondTier(plan, s, key);
    }

private:
    // Whether a candidate from position `from` on is admitted; the first
    // of them in key.
    bool firstAdmitted(const RecipientPlan& plan, int s, int from, RecipientKey& key) const
    {
        for (int i = from, count = static_cast<int>(keys.size()); i < count; ++i) {
            if (plan.admits(s, keyNode(keys[i]))) {
                key = keys[i];
                return true;
            }
        }
        return false;
    }
    bool decidesWithSecondTier(const RecipientPlan& plan, int s, RecipientKey& key);
    // Appends the `wanted` cheapest reachable candidates of the row from
    // key `from` on, ascending, and notes whether that leaves one out.
    void appendCheapest(int n, RecipientKey from, int wanted);

    std::vector<RecipientKey> keys;  // ascending: the first tier, then the second once made
    const int* row = nullptr;
    bool complete = true;  // whether every reachable candidate is listed
    bool extended = false;  // whether the second tier is made
};

// The reachable candidates of a cost row, for the transfer searches of a
// row asked about few of its species nodes (the time rule with a fixed
// transfer cost: the answer of s is its cheapest admitted candidate by cost
// and index). Most cells of a row of a small gene tree are unreachable, so
// the list is short; what the time test reads of each candidate is laid out
// next to it, and a search tests a group of candidates at once.
//
// A row asked a few times is answered by looking at every candidate. Once
// its searches have looked at the list a few times over, its cheapest
// candidates are sorted into a first tier: a search ends at the first
// admitted one there, which every other candidate costs more than, and only
// a search that finds none there looks at all of them again. A row whose
// searches past the first tier have looked at more candidates than a
// preparation of the row reads is left to the preparation.
#pragma once

#include <vector>

#include "recipients/RecipientPlan.h"
#include "recipients/recipient_groups.h"
#include "recipients/recipient_key.h"

class RecipientShortlist {
public:
    static constexpr int firstLength = 32;
    // Looks at the whole list before its first tier is sorted out.
    static constexpr int looksBeforeTier = 4;
    // Candidates looked at past the first tier, per species node, before the
    // row is left to a preparation.
    static constexpr int looksPerNode = 32;

    // Lists the reachable candidates of costRow, one cost per species node;
    // the plan must outlive the list's use.
    void build(const RecipientPlan& plan, const int* costRow);
    // Whether the list decides the transfer search of s, with its answer in
    // key (noRecipient for none); s is not the root. It decides every
    // search until the row is better prepared.
    bool decides(int s, RecipientKey& key)
    {
        if (tierCount > 0) {
            const int at = searches.firstAdmitted(first.groups(), tierCount, plan->sources[static_cast<size_t>(s)]);
            if (at >= 0) {
                key = first.key(at);
                return true;
            }
        }
        return decidesPastTier(s, key);
    }
    // The number of reachable candidates.
    int size() const { return count; }
    // Whether the first tier is sorted out.
    bool tiered() const { return tierCount >= 0; }

private:
    // decides where the first tier is not sorted out or holds no answer.
    bool decidesPastTier(int s, RecipientKey& key);
    void sortFirstTier();

    const RecipientPlan* plan = nullptr;
    GroupSearches searches{};
    RecipientList all;    // in node order
    RecipientList first;  // the first tier, ascending
    int count = 0;
    int tierCount = -1;       // the length of the first tier, -1 before it is sorted out
    long long looked = 0;     // candidates looked at by searches of the whole list
};

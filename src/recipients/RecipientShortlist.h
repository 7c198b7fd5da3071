// The reachable candidates of a cost row, for the transfer searches of a
// row asked about few of its species nodes (the time rule with a fixed
// transfer cost: the answer of s is its cheapest admitted candidate by cost
// and index). Most cells of a row of a small gene tree are unreachable, so
// the list is short; what the time test reads of each candidate is laid out
// next to it, and a search tests a group of candidates at once.
//
// The list is sorted by cost and index, so that a search ends at the first
// candidate it admits, nearly always among the first few. A row whose
// searches have looked far past the first candidates, more in all than a
// preparation of the row reads, is left to the preparation.
#pragma once

#include "recipients/RecipientPlan.h"
#include "recipients/recipient_groups.h"
#include "recipients/recipient_key.h"

class RecipientShortlist {
public:
    // The candidates that a search looks at in any case.
    static constexpr int firstLength = 32;
    // Candidates looked at past the first ones, per species node, before
    // the row is left to a preparation.
    static constexpr int looksPerNode = 32;

    // Lists the reachable candidates of costRow, one cost per species node;
    // the plan must outlive the list's use.
    void build(const RecipientPlan& plan, const int* costRow);
    // Whether the list decides the transfer search of s, with its answer in
    // key (noRecipient for none); s is not the root. It decides every
    // search until the row is better prepared.
    bool decides(int s, RecipientKey& key)
    {
        const int at = searches.firstAdmitted(list.groups(), firstEnd, plan->sources[static_cast<size_t>(s)]);
        if (at >= 0) {
            key = list.key(at);
            return true;
        }
        return decidesPastFirst(s, key);
    }
    // The number of reachable candidates.
    int size() const { return count; }

private:
    // decides where the first candidates hold no answer.
    bool decidesPastFirst(int s, RecipientKey& key);

    const RecipientPlan* plan = nullptr;
    GroupSearches searches{};
    RecipientList list;  // by cost and index
    int count = 0;
    int firstEnd = 0;      // the candidates a search looks at first
    long long looked = 0;  // candidates looked at past the first ones
};

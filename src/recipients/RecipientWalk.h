// The distance-dependent part of the fast recipient search (transfer-cost
// types 1 and 2). It starts from the cheapest candidate of each recipient set
// by cost alone and walks the row's candidates in ascending order of cost
// from there: the candidates before it cannot qualify, and the walk ends as
// soon as no later candidate can be cheaper even with the smallest extra
// cost. Walks are short; what costs is the distance of every starting
// candidate, so the few starting candidates that most queries share get
// their distances to every node in one pass over the tree.
#pragma once

#include <vector>

#include "recipients/recipient_key.h"
#include "recipients/RecipientPlan.h"
#include "recipients/RecipientScan.h"

class RecipientWalk {
public:
    explicit RecipientWalk(const RecipientPlan& plan);

    // answers holds, by species node, the cheapest candidate by cost alone
    // (noRecipient for none); it receives the answers with the extra costs.
    void addExtraCosts(const int* costRow, std::vector<RecipientKey>& answers);

private:
    RecipientKey key(int x) const { return recipientKey(row[x], x); }
    void answerByScan(std::vector<RecipientKey>& answers);
    void measureFromSharedStarts(const std::vector<RecipientKey>& answers);
    int startExtra(int s, int x, const TransferCostRule& cost) const;
    void sortRow();

    static constexpr int sharedStarts = 4;

    const RecipientPlan& plan;
    RecipientScan scan;  // for rows whose extra costs could leave int
    const int* row = nullptr;
    std::vector<int> topDown;            // species nodes, every parent before its children
    std::vector<int> uses;               // by node: how many queries start there
    std::vector<int> shared;             // by node: its distance table, or -1
    std::vector<int> lcaDepthWith;       // table t, node v: depth of the LCA of v and shared start t
    std::vector<int> sharedNodes;        // the shared starts of the row
    std::vector<RecipientKey> sorted;    // the row's candidates in ascending order
    std::vector<int> sortedPosition;     // by node: its position in sorted
    std::vector<int> bucketStart;        // counting sort of a row with a small range of costs
    bool rowSorted = false;
};

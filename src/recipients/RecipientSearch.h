// The fast transfer-recipient search: gives for every species node s the
// same answer as RecipientScan (value, recipient, and the recipient left
// alone when nothing is cheaper than kUnreachableCost), but prepares each cost row
// once so that every query is a lookup.
//
// Preparing a row finds the cheapest candidate of every recipient set by cost
// and index: under the time rule it fills the plan's table of keys and reads
// every query from it, under the incomparable rule one pass up and one down
// the tree give them. With a fixed transfer cost that is the answer; with
// distance-dependent costs the walk starts from it.
#pragma once

#include <memory>
#include <vector>

#include "recipients/RecipientAnswers.h"
#include "recipients/recipient_key.h"
#include "recipients/RecipientOutside.h"
#include "recipients/RecipientPlan.h"
#include "recipients/RecipientWalk.h"

class RecipientSearch {
public:
    // Buffers for one row are allocated here, once.
    explicit RecipientSearch(const RecipientPlan& plan);

    // Answers every query about costRow (one cost per species node). A row
    // asked about few species nodes (fewQueries) keeps its table where the
    // plan answers by table, and each query is answered when asked.
    void answerRow(const int* costRow, RecipientAnswers& answers, bool fewQueries = false);

private:
    RecipientKey key(int x) const { return recipientKey(row[x], x); }
    template <int Keep>
    void listGroups();
    void fillRanges();
    template <int Keep>
    void fillStabs();
    void answerFixedCost(std::vector<RecipientKey>& answers) const;

    const RecipientPlan& plan;
    const int* row = nullptr;
    RecipientKey* table = nullptr;    // the row's table, laid out by the plan
    std::vector<RecipientKey> ownTable;  // for rows answered by species node
    // For the stabbing queries: per rank, the branches entered for the
    // suffix of its block from it and for the prefix up to it; the block table.
    std::vector<RecipientKey> fromHere, upToHere, stabBlocks;
    std::unique_ptr<RecipientOutside> outside;  // for the incomparable rule
    std::unique_ptr<RecipientWalk> walk;        // for distance-dependent transfer costs
};

// The cheapest recipients of the incomparable rule, for every species node
// of one cost row in time linear in the tree. The nodes that are neither
// ancestors nor descendants of s are exactly those below the siblings of s
// and of its ancestors: one pass up the tree finds the cheapest node of every
// subtree, and one pass down hands each node the cheapest off its path to
// the root, min(what its parent got, the cheapest below its sibling).
#pragma once

#include <vector>

#include "recipients/recipient_key.h"
#include "recipients/SpeciesIndex.h"

class RecipientOutside {
public:
    // Every inner node of the tree has two children.
    explicit RecipientOutside(const SpeciesIndex& species) : species(species), subtreeBest(species.size()) {}

    // answers receives, by species node, the cheapest candidate by cost and
    // index (noRecipient at the root and where there is none).
    void answerRow(const int* costRow, std::vector<RecipientKey>& answers);

private:
    const SpeciesIndex& species;
    std::vector<RecipientKey> subtreeBest;  // by node: the cheapest of its subtree
};

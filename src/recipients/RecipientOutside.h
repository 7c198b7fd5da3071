// The cheapest recipients of the incomparable rule, for every species node
// of one cost row in time linear in the tree. The nodes that are neither
// ancestors nor descendants of s are exactly those below the siblings of s
// and of its ancestors: one pass up the tree finds the cheapest node of every
// subtree, and one pass down hands each node the cheapest off its path to
// the root, min(what its parent got, the cheapest below its sibling).
//
// The passes run over the nodes in breadth-first order, where the children
// of the i-th inner node sit at positions 2i + 1 and 2i + 2: they read and
// write their cells almost in sequence, and take plain minima of keys.
// 32-bit keys (outside_keys.h) serve wherever the row's costs let them,
// 64-bit keys otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "recipients/RecipientAnswers.h"
#include "recipients/recipient_key.h"
#include "recipients/SpeciesIndex.h"

class RecipientOutside {
public:
    // Every inner node of the tree has two children.
    explicit RecipientOutside(const SpeciesIndex& species);

    // answers receives, by species node, the cheapest candidate by cost and
    // index (noRecipient at the root and where there is none).
    void answerRow(const int* costRow, std::vector<RecipientKey>& answers);
    // The same answers, kept in 32-bit keys where they fit and widened only
    // for the species nodes a row is asked about.
    void answerRow(const int* costRow, RecipientAnswers& answers);

private:
    // Fills outside from below, both by position, which holds the key of
    // every node on entry and the cheapest key of its subtree on return;
    // none is the empty set.
    template <class Key>
    void passes(Key* below, Key* outside, Key none) const;
    // passes over 32-bit keys, in the widest version the processor runs.
    void narrowPasses(uint32_t* below, uint32_t* outside) const;
    // answerRow in 64-bit keys, answers by species node.
    void answerWide(const int* costRow, RecipientKey* answers);

    const int n;
    const int indexBits;              // the bits of a 32-bit key that hold the node
    std::vector<int> order;           // by position: the species node
    std::vector<int> position;        // by species node
    std::vector<int> innerPosition;   // the inner nodes' positions, ascending
    std::vector<int> levelStart;      // by depth: the first inner rank of that depth, one more at the end
    std::vector<uint32_t> narrowBelow, narrowOutside;  // by position
    std::vector<RecipientKey> wideBelow, wideOutside;  // by position
};

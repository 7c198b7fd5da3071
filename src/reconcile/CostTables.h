// The DTL cost tables of one gene tree: one row per gene node (its idx), one
// cell per species node (its idx), stored row-major in flat arrays and
// reused from one gene tree to the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/cost.h"

// Candidate events of a cell, in the order they are offered; the event kind
// of candidate c is candidateEvent[c].
enum Candidate : uint8_t {
    NotComputed = 0,
    SpeciationS1S2 = 1,
    SpeciationS2S1,
    DuplicationLeftStaysRightS2,
    DuplicationLeftStaysRightS1,
    DuplicationRightStaysLeftS2,
    DuplicationRightStaysLeftS1,
    DuplicationBothStay,
    DuplicationS1S2,
    DuplicationS2S1,
    DuplicationBothS1,
    DuplicationBothS2,
    TransferRight,  // child 1 is transferred
    TransferLeft,   // child 0 is transferred
};

constexpr int candidateEvent[14] = {-1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};

struct CostTables {
    // Sizes the tables for m gene nodes and n species nodes and unsets every
    // receiver. The other cells are left as they were: seedLeaf sets the rows
    // of the leaves, and the pass writes every cell of an inner row before
    // anything reads it.
    void reset(int m, int n);
    // Memory the tables take for m gene nodes and n species nodes.
    static size_t bytesFor(size_t m, size_t n) { return m * n * (4 * sizeof(int) + sizeof(uint8_t)); }
    // Gives the memory of large tables back, so that a thread that once
    // reconciled a huge tree does not keep its tables.
    void releaseLarge();
    void releaseAll();
    // Sets the rows of a leaf mapped to species node mapped; false when a
    // cost falls below -INFCOST, out of the range the tables hold.
    bool seedLeaf(int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost);

    size_t at(int g, int s) const { return static_cast<size_t>(g) * n + static_cast<size_t>(s); }
    int* costRow(int g) { return costTable.data() + at(g, 0); }

    int m = 0, n = 0;
    // [g][s]: cheapest reconciliation of g's subtree with g mapped exactly to s.
    std::vector<int> costTable;
    // [g][s]: cheapest over x in s's subtree of costTable[g][x] + LCOST * edges(s, x).
    std::vector<int> subtreeCostTable;
    // [g][s]: the x achieving subtreeCostTable[g][s]; -1 when unset.
    std::vector<int> subtreeNodeTable;
    // [g][s]: recipient of the last transfer search for g leaving s; -1 when unset.
    std::vector<int> receiverTable;
    // [g][s]: the candidate chosen for g mapped to s; its mappings follow
    // from the candidate and the children's rows.
    std::vector<uint8_t> eventTable;
};

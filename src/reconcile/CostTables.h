// The DTL cost tables of one gene tree: one row per inner gene node, one cell
// per species node (its idx), stored row-major in flat arrays and reused
// from one gene tree to the next. A leaf's rows follow from its species
// alone and are written out only while a pass reads them.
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

// The cost and subtree-cost rows of one gene node.
struct CostRows {
    const int* cost;
    const int* sub;
};

struct CostTables {
    // Sizes the tables for `rows` inner gene nodes and n species nodes. The
    // cells are left as they were: the pass writes every cell of a row
    // before anything reads it.
    void reset(int rows, int n);
    // Memory the tables take for a binary gene tree of geneNodes nodes and n
    // species nodes.
    static size_t bytesFor(size_t geneNodes, size_t n)
    {
        return geneNodes / 2 * n * (2 * sizeof(int) + sizeof(uint8_t)) + leafSlots * 2 * n * sizeof(int);
    }
    // Gives the memory of large tables back, so that a thread that once
    // reconciled a huge tree does not keep its tables.
    void releaseLarge();
    void releaseAll();
    // The rows of a leaf mapped to species node mapped, written in leaf slot
    // `slot` unless it holds them already. Costs of lost lineages are
    // capped at INFCOST.
    CostRows leafRows(int slot, int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost);
    // False when a leaf mapped to mapped has a subtree cost below -INFCOST,
    // out of the range the tables hold.
    static bool leafFits(int mapped, const std::vector<int>& speciesParent, int lossCost);

    int* costRow(int row) { return costTable.data() + at(row); }
    int* subRow(int row) { return subtreeCostTable.data() + at(row); }
    uint8_t* eventRow(int row) { return eventTable.data() + at(row); }
    const int* costRow(int row) const { return costTable.data() + at(row); }
    const int* subRow(int row) const { return subtreeCostTable.data() + at(row); }
    uint8_t event(int row, int s) const { return eventTable[at(row) + static_cast<size_t>(s)]; }

    static constexpr int leafSlots = 2;
    int rows = 0, n = 0;
    // [g][s]: cheapest reconciliation of g's subtree with g mapped exactly to s.
    std::vector<int> costTable;
    // [g][s]: cheapest over x in s's subtree of costTable[g][x] + LCOST * edges(s, x).
    std::vector<int> subtreeCostTable;
    // [g][s]: the candidate chosen for g mapped to s; its mappings follow
    // from the candidate and the children's rows.
    std::vector<uint8_t> eventTable;

private:
    size_t at(int row) const { return static_cast<size_t>(row) * static_cast<size_t>(n); }

    struct LeafSlot {
        int leaf = -1;  // the gene leaf whose rows the slot holds
        std::vector<int> cost, sub;
    };
    LeafSlot slots[leafSlots];
};

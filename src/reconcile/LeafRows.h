// The rows of gene leaves, written out only while a pass reads them: a
// leaf's rows follow from its species alone. Each thread that computes rows
// writes its own.
#pragma once

#include <cstddef>
#include <vector>

#include "reconcile/CostRows.h"

class LeafRows {
public:
    static constexpr int slots = 2;

    // Memory the slots take for n species nodes.
    static size_t bytesFor(size_t n) { return slots * 2 * n * sizeof(int); }
    // Sizes the slots for n species nodes; they hold no leaf.
    void reset(int n);
    void release();
    // The rows of a leaf mapped to species node mapped, written in slot
    // `slot` unless it holds them already. Costs of lost lineages are
    // capped at kUnreachableCost.
    CostRows rows(int slot, int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost);

private:
    // Rows that hold one leaf's differ from unreachable rows only at its
    // species and the species above it: a slot clears those alone.
    struct Slot {
        int leaf = -1;    // the gene leaf whose rows the slot holds
        int mapped = -1;  // its species
        std::vector<int> cost, sub;
    };
    Slot slot[slots];
};

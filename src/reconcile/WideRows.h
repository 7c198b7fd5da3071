// The 32-bit rows one thread works in while the tables hold 16-bit cells:
// the narrow rows of two children widened while a pass reads them, and the
// row it writes before it is stored. The row stored last stays at hand as
// well, until the next tree: a node's row is read by its parent, often the
// next row computed, and rewritten only through store.
// A packed narrow row (CostRows.h) is widened and stored over its listed
// species nodes alone: the cells of the tables beyond them are never
// written, nor their pages brought in.
// Each thread that computes rows has its own.
#pragma once

#include <cstddef>
#include <vector>

#include "reconcile/CostRows.h"
#include "reconcile/ReachableCells.h"
#include "reconcile/narrow_cells.h"

class WideRows {
public:
    static constexpr int slots = 2;

    // Memory the rows take for n species nodes.
    static size_t bytesFor(size_t n) { return (slots + 2) * 2 * n * sizeof(int); }
    // Sizes the rows for n species nodes; none is at hand.
    void reset(int n);
    void release();
    // The narrow rows cost and sub of gene row g widened into slot `slot`,
    // or the rows of g at hand; rows packed over the species nodes of
    // packed when it is sparse.
    CostRows widen(int slot, int g, const NarrowCell* cost, const NarrowCell* sub, ReachList packed = {});
    // As widen for the cost row alone, written at the species nodes of
    // packed alone (others keep what they held): all that a search over
    // those nodes reads.
    const int* widenListedCosts(int slot, int g, const NarrowCell* cost, ReachList packed);
    // The row a pass writes before it is stored.
    int* outCost() { return outCosts[next].data(); }
    int* outSub() { return outSubs[next].data(); }
    // Stores the row written as gene row g into cost and sub, and keeps it
    // at hand as a pass would read it from them; packed over the species
    // nodes of packed when it is sparse, where the row written is
    // kUnreachableCost at every other one.
    void store(int g, NarrowCell* cost, NarrowCell* sub, ReachList packed = {});

private:
    // Widens a packed row into slot `slot`.
    void widenPacked(int slot, const NarrowCell* cost, const NarrowCell* sub, ReachList packed);

    int n = 0;
    std::vector<int> cost[slots], sub[slots];
    // A slot that holds a packed row differs from unreachable rows only at
    // the species nodes of its set: the next packed row clears those alone.
    std::vector<int> listed[slots];  // those species nodes
    bool unreachableElsewhere[slots] = {};  // whether the slot holds such a row
    std::vector<int> outCosts[2], outSubs[2];
    int next = 0;   // the out rows written next
    int held = -1;  // the gene row the other out rows hold
};

// The DTL cost tables of one gene tree: one row per inner gene node, one cell
// per species node (its idx), stored row-major in flat arrays and reused
// from one gene tree to the next. A leaf's rows follow from its species
// alone and are written out only while a pass reads them.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "base/cost.h"
#include "reconcile/CostRows.h"
#include "reconcile/LeafRows.h"

// Cells of a table are written by the pass before anything reads them, so
// growing a table leaves them uninitialised rather than clearing memory that
// the system has just cleared.
template <class T>
struct UninitialisedCells : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedCells<U>;
    };
    template <class U>
    void construct(U* cell) noexcept
    {
        ::new (static_cast<void*>(cell)) U;
    }
};
template <class T>
using Table = std::vector<T, UninitialisedCells<T>>;

struct CostTables {
    // Sizes the tables for `rows` inner gene nodes and n species nodes. The
    // cells are left as they were: the pass writes every cell of a row
    // before anything reads it.
    void reset(int rows, int n);
    // Memory the tables take for a binary gene tree of geneNodes nodes and n
    // species nodes.
    static size_t bytesFor(size_t geneNodes, size_t n)
    {
        return geneNodes / 2 * n * 2 * sizeof(int) + LeafRows::bytesFor(n);
    }
    // Tables of this size and more are given back after their tree.
    static constexpr size_t largeBytes = size_t(64) << 20;
    // Whether the tables are of that size.
    bool large() const { return bytesFor(2 * static_cast<size_t>(rows) + 1, static_cast<size_t>(n)) >= largeBytes; }
    // Gives the memory of large tables back, so that a thread that once
    // reconciled a huge tree does not keep its tables; whether it did.
    bool releaseLarge();
    void releaseAll();
    // False when a leaf mapped to mapped has a subtree cost below -kUnreachableCost,
    // out of the range the tables hold.
    static bool leafFits(int mapped, const std::vector<int>& speciesParent, int lossCost);

    int* costRow(int row) { return costTable.data() + at(row); }
    int* subRow(int row) { return subtreeCostTable.data() + at(row); }
    const int* costRow(int row) const { return costTable.data() + at(row); }
    const int* subRow(int row) const { return subtreeCostTable.data() + at(row); }

    int rows = 0, n = 0;
    // [g][s]: cheapest reconciliation of g's subtree with g mapped exactly to s.
    Table<int> costTable;
    // [g][s]: cheapest over x in s's subtree of costTable[g][x] + LCOST * edges(s, x).
    Table<int> subtreeCostTable;
    // The leaves' rows for the thread that owns the tables.
    LeafRows leaves;

private:
    size_t at(int row) const { return static_cast<size_t>(row) * static_cast<size_t>(n); }
};

// The DTL cost tables of one gene tree: one row per inner gene node, one cell
// per species node (its idx), stored row-major in flat arrays and reused
// from one gene tree to the next. The cells are ints, or 16-bit cells where
// the engine knows them to be exact (narrow_cells.h). A leaf's rows follow
// from its species alone and are written out only while a pass reads them.
// The narrow rows over few species nodes are packed one after the other
// apart from the tables (CostRows.h): their rows in the tables are never
// written, and the system never hands out the memory of those.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "base/cost.h"
#include "reconcile/CostRows.h"
#include "reconcile/LeafRows.h"
#include "reconcile/ReachableCells.h"
#include "reconcile/WideRows.h"
#include "reconcile/narrow_cells.h"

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
    // Sizes the tables for `rows` inner gene nodes and n species nodes, in
    // narrow cells when narrowCells; the tables of the other width are
    // given back. The cells are left as they were: the pass writes every
    // cell of a row before anything reads it.
    void reset(int rows, int n, bool narrowCells = false);
    // Memory the tables take for a binary gene tree of geneNodes nodes and n
    // species nodes, in cells of cellBytes bytes.
    static size_t bytesFor(size_t geneNodes, size_t n, size_t cellBytes = sizeof(int))
    {
        const size_t work = cellBytes < sizeof(int) ? WideRows::bytesFor(n) : 0;
        return geneNodes / 2 * n * 2 * cellBytes + LeafRows::bytesFor(n) + work;
    }
    // The bytes of a cell, in narrow cells or ints.
    static constexpr size_t cellBytesFor(bool narrow) { return narrow ? sizeof(NarrowCell) : sizeof(int); }
    size_t cellBytes() const { return cellBytesFor(narrow); }
    // Tables of this size and more are given back after their tree.
    static constexpr size_t largeBytes = size_t(64) << 20;
    // Whether the tables are of that size.
    bool large() const
    {
        return bytesFor(2 * static_cast<size_t>(rows) + 1, static_cast<size_t>(n), cellBytes()) >= largeBytes;
    }
    // Gives the memory of large tables back, so that a thread that once
    // reconciled a huge tree does not keep its tables; whether it did.
    bool releaseLarge();
    void releaseAll();
    // False when a leaf mapped to mapped has a subtree cost below -kUnreachableCost,
    // out of the range the tables hold.
    static bool leafFits(int mapped, const std::vector<int>& speciesParent, int lossCost);

    // Sizes the packed cells for sets of cells species nodes in all, the
    // cells packed so far kept. Where the memory is short they keep their
    // size, and a row whose set lies beyond them is stored whole in the tables.
    void fitPacked(size_t cells);
    // The narrow rows of row, that of gene node g: its packed cells when
    // packing keeps the set of g (packed then names it), else the row of
    // the tables.
    struct NarrowRows {
        NarrowCell* cost;
        NarrowCell* sub;
        ReachList packed;
    };
    NarrowRows narrowRows(int row, int g, const ReachableCells* packing)
    {
        const Place place = placeOf(row, g, packing);
        Table<NarrowCell>& costs = place.inPacked ? packedCostCells : narrowCostTable;
        Table<NarrowCell>& subs = place.inPacked ? packedSubCells : narrowSubTable;
        return {costs.data() + place.at, subs.data() + place.at, place.packed};
    }
    // The cells of row, that of gene node g, in either width, packed or not.
    CellRows cells(int row, int g, const ReachableCells* packing) const
    {
        if (!narrow) return {{costRow(row), nullptr}, {subRow(row), nullptr}};
        const Place place = placeOf(row, g, packing);
        const NarrowCell* cost = (place.inPacked ? packedCostCells : narrowCostTable).data() + place.at;
        const NarrowCell* sub = (place.inPacked ? packedSubCells : narrowSubTable).data() + place.at;
        if (!place.inPacked) return {{nullptr, cost}, {nullptr, sub}};
        const ReachList packed = place.packed;
        const int* rank = packing->ranks();
        return {{nullptr, nullptr, {cost, packed.cells, packed.count, rank}},
                {nullptr, nullptr, {sub, packed.cells, packed.count, rank}}};
    }

    // The rows of tables of ints.
    int* costRow(int row) { return costTable.data() + at(row); }
    int* subRow(int row) { return subtreeCostTable.data() + at(row); }
    const int* costRow(int row) const { return costTable.data() + at(row); }
    const int* subRow(int row) const { return subtreeCostTable.data() + at(row); }
    // The rows of tables of narrow cells.
    NarrowCell* narrowCostRow(int row) { return narrowCostTable.data() + at(row); }
    NarrowCell* narrowSubRow(int row) { return narrowSubTable.data() + at(row); }
    const NarrowCell* narrowCostRow(int row) const { return narrowCostTable.data() + at(row); }
    const NarrowCell* narrowSubRow(int row) const { return narrowSubTable.data() + at(row); }

    int rows = 0, n = 0;
    // [g][s]: cheapest reconciliation of g's subtree with g mapped exactly to s.
    Table<int> costTable;
    // [g][s]: cheapest over x in s's subtree of costTable[g][x] + LCOST * edges(s, x).
    Table<int> subtreeCostTable;
    // The same two in narrow cells, when narrow.
    bool narrow = false;
    Table<NarrowCell> narrowCostTable, narrowSubTable;
    // The cells of the narrow rows packed over their sets, each row at the
    // place of its set among those kept (ReachableCells::placeOf): the rows
    // of the tables that these nodes would take are never written.
    Table<NarrowCell> packedCostCells, packedSubCells;
    // The leaves' rows and the rows widened for the thread that owns the tables.
    LeafRows leaves;
    WideRows widened;

private:
    size_t at(int row) const { return static_cast<size_t>(row) * static_cast<size_t>(n); }
    // Where the narrow cells of row, that of gene node g, begin.
    struct Place {
        bool inPacked;
        size_t at;
        ReachList packed;
    };
    Place placeOf(int row, int g, const ReachableCells* packing) const
    {
        const ReachList packed = narrow && packing ? packing->of(g) : ReachList{};
        if (!packed.sparse()) return {false, at(row), packed};
        const size_t first = packing->placeOf(g);
        if (first + static_cast<size_t>(packed.count) > packedCostCells.size()) return {false, at(row), {}};
        return {true, first, packed};
    }
};

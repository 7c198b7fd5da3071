/*
 * Gives access to a gene tree's cost rows through one number per node, rowOf: a table row, leafRow
 * or forgottenRow. Preparing a tree numbers its nodes and sizes the tables; fitPackedRows follows
 * once the sets to pack are built; then a pass writes through costOut and subOut and ends a narrow
 * row with store. Readers share the tables' leaf and widening slots, so a row read through a slot
 * lasts only until that slot is filled for another node.
 */
#include "reconcile/GeneRows.h"

#include <new>
#include <stdexcept>
#include <string>

#include "base/memory.h"
#include "reconcile/row_pass.h"
#include "reconcile/tree_failures.h"
#include "tree/lca_mapping.h"

GeneRows::GeneRows(const PreparedSpecies& species, int lossCost, const ReachableCells* packing)
    : species(species), index(species.index()), lossCost(lossCost), packing(packing)
{
}

void GeneRows::fit(GeneTree& tree, int number, size_t needed, size_t memoryForTables, bool narrow)
{
    if (needed >= smallTableBytes && needed > memoryForTables) tablesDoNotFit(number, needed, memoryForTables);
    try {
        prepare(tree, number, narrow);
    } catch (const std::bad_alloc&) {
        // The memory measured at the start was taken by others since.
        tablesDoNotFit(number, needed, availableMemoryBytes());
    }
}

void GeneRows::fitRows(GeneTree& tree, int number, int tableRows, bool narrow)
{
    try {
        prepareRows(tree, number, tableRows, narrow);
    } catch (const std::bad_alloc&) {
        const size_t cellBytes = CostTables::cellBytesFor(narrow);
        // bytesFor halves a node count, so 2 * rows + 1 nodes stand for exactly these rows: 5 rows
        // give 11 nodes, and 11 / 2 is 5 again.
        tablesDoNotFit(number, CostTables::bytesFor(2 * static_cast<size_t>(tableRows) + 1, index.size(), cellBytes),
                       availableMemoryBytes());
    }
}

void GeneRows::prepare(GeneTree& tree, int number, bool narrow)
{
    int inner = 0;
    for (GeneNode* node : tree.nodes) inner += node->isLeaf() ? 0 : 1;
    prepareRows(tree, number, inner, narrow);
}

void GeneRows::prepareRows(GeneTree& tree, int number, int tableRows, bool narrow)
{
    renumber(tree);
    const int m = static_cast<int>(nodes.size());
    rowOf.resize(static_cast<size_t>(m));
    innerNodes = 0;
    for (GeneNode* node : nodes) rowOf[node->idx] = node->isLeaf() ? leafRow : innerNodes++;
    freeRows.clear();
    // With fewer rows than inner nodes, none starts with a row. Free rows are stacked from the
    // highest down: 3 rows are stacked 2, 1, 0, and the first take gets row 0.
    if (tableRows < innerNodes) {
        for (int& row : rowOf)
            if (row != leafRow) row = forgottenRow;
        for (int row = tableRows - 1; row >= 0; --row) freeRows.push_back(row);
    }
    // A leaf's row costs 0 at its species.
    rowMin.assign(static_cast<size_t>(m), 0);
    tables.reset(tableRows, index.size(), narrow);
    for (GeneNode* node : nodes)
        if (node->isLeaf() && !CostTables::leafFits(node->primaryMapping->idx, index.parent, lossCost))
            costsOutOfRange(number);
}

void GeneRows::renumber(GeneTree& tree)
{
    nodes.assign(tree.nodes.begin(), tree.nodes.end());
    numberAndMapByLca(tree, species.tree());
}

void GeneRows::take(int g)
{
    // A plan that holds more rows than it counted would write beyond the tables.
    if (freeRows.empty()) throw std::logic_error("no table row left for gene node " + std::to_string(g));
    rowOf[g] = freeRows.back();
    freeRows.pop_back();
}

void GeneRows::forget(int g)
{
    // g has to hold a row, or a negative number would go on the free list. The row freed last is
    // the next one taken.
    freeRows.push_back(rowOf[g]);
    rowOf[g] = forgottenRow;
}

CostRows GeneRows::rowsOf(int g, int slot, LeafRows& leaves, WideRows& widened)
{
    const int row = rowOf[g];
    // forgottenRow is negative too and would be read as a leaf's, so an inner node has to hold a
    // row here.
    if (row < 0) return leaves.rows(slot, g, nodes[g]->primaryMapping->idx, index.parent, lossCost);
    if (!tables.narrow) return {tables.costRow(row), tables.subRow(row)};
    const CostTables::NarrowRows narrow = tables.narrowRows(row, g, packing);
    return widened.widen(slot, g, narrow.cost, narrow.sub, narrow.packed);
}

const int* GeneRows::costsAt(int g, int slot, ReachList reach)
{
    const int row = rowOf[g];
    if (row < 0 || !tables.narrow) return rowsOf(g, slot).cost;
    const CostTables::NarrowRows narrow = tables.narrowRows(row, g, packing);
    if (!narrow.packed.sparse()) return rowsOf(g, slot).cost;
    return tables.widened.widenListedCosts(slot, g, narrow.cost, reach);
}

void GeneRows::store(int g, WideRows& widened)
{
    if (!tables.narrow) return;
    const CostTables::NarrowRows narrow = tables.narrowRows(rowOf[g], g, packing);
    widened.store(g, narrow.cost, narrow.sub, narrow.packed);
}

void GeneRows::fitPackedRows()
{
    // Preparing leaves no packed cells, and a set that ends beyond them has its row in the tables.
    // Growing them after such a row was stored would make later reads look for it in the wrong
    // place.
    if (tables.narrow && packing) tables.fitPacked(packing->keptCells());
}

CellRows GeneRows::cellsOf(int g, int slot)
{
    const int row = rowOf[g];
    if (row >= 0 && tables.narrow) return tables.cells(row, g, packing);
    const CostRows wide = rowsOf(g, slot);
    return {{wide.cost, nullptr}, {wide.sub, nullptr}};
}

int GeneRows::rowMinimum(int g, int* best)
{
    const int* cost = rowsOf(g, 0).cost;
    int minimum = kUnreachableCost;
    const int n = index.size();
    for (int j = 0; j < n; ++j) {
        // Strictly smaller, so the first of equal costs wins; a row with nothing below
        // kUnreachableCost leaves best as it was.
        if (cost[j] < minimum) {
            minimum = cost[j];
            if (best) *best = j;
        }
    }
    return minimum;
}

int GeneRows::lowestBelow(int g, int s)
{
    const int row = rowOf[g];
    if (row == leafRow) {
        const int mapped = nodes[g]->primaryMapping->idx;
        return index.isAncestorOrSelf(s, mapped) ? mapped : -1;
    }
    if (tables.narrow) {
        const CellRows cells = tables.cells(row, g, packing);
        return cheapestBelow(index, cells.cost, cells.sub, lossCost, s);
    }
    return cheapestBelow(index, tables.costRow(row), tables.subRow(row), lossCost, s);
}

// The result refers to the tables, rowOf and nodes without copying them, so it holds good only
// until another tree is prepared.
FinishedCostRows GeneRows::finished() const { return FinishedCostRows(tables, rowOf, nodes, index, lossCost, packing); }

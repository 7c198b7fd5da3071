#include "reconcile/GeneRows.h"

#include <new>

#include "base/memory.h"
#include "reconcile/row_pass.h"
#include "reconcile/tree_failures.h"
#include "tree/lca_mapping.h"

GeneRows::GeneRows(const PreparedSpecies& species, int lossCost)
    : species(species), index(species.index()), lossCost(lossCost)
{
}

void GeneRows::fit(GeneTree& tree, int number, size_t needed, size_t memoryForTables)
{
    if (needed >= smallTableBytes && needed > memoryForTables) tablesDoNotFit(number, needed, memoryForTables);
    try {
        prepare(tree, number);
    } catch (const std::bad_alloc&) {
        // The memory measured at the start was taken by others since.
        tablesDoNotFit(number, needed, availableMemoryBytes());
    }
}

void GeneRows::prepare(GeneTree& tree, int number)
{
    renumber(tree);
    const int m = static_cast<int>(nodes.size());
    rowOf.resize(static_cast<size_t>(m));
    int rows = 0;
    for (GeneNode* node : nodes) rowOf[node->idx] = node->isLeaf() ? -1 : rows++;
    // A leaf's row costs 0 at its species.
    rowMin.assign(static_cast<size_t>(m), 0);
    tables.reset(rows, index.size());
    for (GeneNode* node : nodes)
        if (node->isLeaf() && !CostTables::leafFits(node->primaryMapping->idx, index.parent, lossCost))
            costsOutOfRange(number);
}

void GeneRows::renumber(GeneTree& tree)
{
    nodes.assign(tree.nodes.begin(), tree.nodes.end());
    numberAndMapByLca(tree, species.tree());
}

CostRows GeneRows::rowsOf(int g, int slot, LeafRows& leaves)
{
    const int row = rowOf[g];
    if (row >= 0) return {tables.costRow(row), tables.subRow(row)};
    return leaves.rows(slot, g, nodes[g]->primaryMapping->idx, index.parent, lossCost);
}

int GeneRows::rowMinimum(int g, int* best)
{
    const int* cost = rowsOf(g, 0).cost;
    int minimum = kUnreachableCost;
    const int n = index.size();
    for (int j = 0; j < n; ++j) {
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
    if (row < 0) {
        const int mapped = nodes[g]->primaryMapping->idx;
        return index.isAncestorOrSelf(s, mapped) ? mapped : -1;
    }
    return cheapestBelow(index, tables.costRow(row), tables.subRow(row), lossCost, s);
}

FinishedCostRows GeneRows::finished() const { return FinishedCostRows(tables, rowOf, nodes, index, lossCost); }

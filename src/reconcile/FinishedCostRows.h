// The cost rows of a gene tree once its pass is done, by the idx of its
// nodes: an inner node's from the tables, a leaf's from the species it is
// mapped to, as the pass writes them while it reads them.
#pragma once

#include <algorithm>
#include <vector>

#include "base/cost.h"
#include "recipients/SpeciesIndex.h"
#include "reconcile/CostTables.h"
#include "tree/GeneNode.h"

class FinishedCostRows {
public:
    // rowOf gives the table row of every gene node by idx, -1 for a leaf;
    // narrow rows are packed over the sets of packing that it keeps.
    FinishedCostRows(const CostTables& tables, const std::vector<int>& rowOf, const std::vector<GeneNode*>& nodes,
                     const SpeciesIndex& species, int lossCost, const ReachableCells* packing = nullptr)
        : tables(tables), rowOf(rowOf), nodes(nodes), species(species), lossCost(lossCost), packing(packing)
    {
    }

    int geneNodes() const { return static_cast<int>(nodes.size()); }

    // Cheapest reconciliation of g's subtree with g mapped exactly to s.
    int cost(int g, int s) const
    {
        const int row = rowOf[static_cast<size_t>(g)];
        if (row >= 0) return tables.cells(row, g, packing).cost[s];
        return s == mappedLeaf(g) ? 0 : kUnreachableCost;
    }
    // Cheapest over x in s's subtree of cost(g, x) plus the losses down to x.
    int sub(int g, int s) const
    {
        const int row = rowOf[static_cast<size_t>(g)];
        if (row >= 0) return tables.cells(row, g, packing).sub[s];
        const int mapped = mappedLeaf(g);
        if (!species.isAncestorOrSelf(s, mapped)) return kUnreachableCost;
        const long long losses = static_cast<long long>(species.depth[mapped] - species.depth[s]) * lossCost;
        return static_cast<int>(std::min<long long>(losses, kUnreachableCost));
    }

private:
    int mappedLeaf(int g) const { return nodes[static_cast<size_t>(g)]->primaryMapping->idx; }

    const CostTables& tables;
    const std::vector<int>& rowOf;
    const std::vector<GeneNode*>& nodes;
    const SpeciesIndex& species;
    int lossCost;
    const ReachableCells* packing;
};

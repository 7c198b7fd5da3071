// The cost rows of the gene tree an engine reconciles, by the idx of its
// nodes: an inner node's in the tables, a leaf's written into a slot while a
// pass reads it, as its species alone gives it. The tables are reused from
// one gene tree to the next.
#pragma once

#include <cstddef>
#include <vector>

#include "reconcile/CostTables.h"
#include "reconcile/FinishedCostRows.h"
#include "reconcile/PreparedSpecies.h"
#include "tree/GeneTree.h"

class GeneRows {
public:
    GeneRows(const PreparedSpecies& species, int lossCost);

    // As prepare, once the needed bytes of tables are known to fit in
    // memoryForTables: fails with TablesDoNotFit before anything changes
    // when they do not, and when the memory is taken by others since.
    void fit(GeneTree& tree, int number, size_t needed, size_t memoryForTables);
    // Numbers and maps tree in its present rooting and sizes the tables for
    // it; fails when a leaf's costs leave the range of the tables.
    void prepare(GeneTree& tree, int number);
    // Numbers and maps tree anew after a rerooting, which keeps every row's place.
    void renumber(GeneTree& tree);

    bool isLeaf(int g) const { return rowOf[g] < 0; }
    // The rows of gene node g; a leaf's are written in slot `slot` of
    // leaves, by default those of the tables.
    CostRows rowsOf(int g, int slot) { return rowsOf(g, slot, tables.leaves); }
    CostRows rowsOf(int g, int slot, LeafRows& leaves);
    int* costRow(int g) { return tables.costRow(rowOf[g]); }
    int* subRow(int g) { return tables.subRow(rowOf[g]); }
    // Smallest cost of the row of g; the first species node with it in best.
    int rowMinimum(int g, int* best = nullptr);
    // Where the cheapest cell of the subtree-cost row of g at s lies: the
    // species node the pass took for that cell, or -1 for a leaf whose
    // species is not below s.
    int lowestBelow(int g, int s);
    FinishedCostRows finished() const;

    CostTables tables;
    std::vector<GeneNode*> nodes;  // of the current tree, by idx
    std::vector<int> rowOf;        // table row of each gene node, by idx; -1 for leaves
    std::vector<int> rowMin;       // smallest cost of each gene node's row, by idx, once computed

private:
    const PreparedSpecies& species;
    const SpeciesIndex& index;
    const int lossCost;
};

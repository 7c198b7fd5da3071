// The cost rows of the gene tree an engine reconciles, by the idx of its
// nodes: an inner node's in the tables, a leaf's written into a slot while a
// pass reads it, as its species alone gives it. The tables are reused from
// one gene tree to the next. Tables with fewer rows than inner nodes hold
// the rows of some nodes only, each in a table row it takes and gives back.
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
    // As fit, with tables of tableRows rows that every inner node has to
    // take before its row is written.
    void fitRows(GeneTree& tree, int number, int tableRows);
    // Numbers and maps tree anew after a rerooting, which keeps every row's place.
    void renumber(GeneTree& tree);

    bool isLeaf(int g) const { return rowOf[g] == leafRow; }
    // Whether the tables hold the row of inner node g.
    bool holds(int g) const { return rowOf[g] >= 0; }
    // Gives inner node g a table row of its own, and takes it back.
    void take(int g);
    void forget(int g);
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
    std::vector<int> rowOf;        // table row of each gene node, by idx; leafRow, or forgottenRow
    std::vector<int> freeRows;     // table rows no node holds, when not every node has one
    int innerNodes = 0;
    std::vector<int> rowMin;       // smallest cost of each gene node's row, by idx, once computed

    static constexpr int leafRow = -1, forgottenRow = -2;

private:
    // Sizes the tables for tree with tableRows rows, all of them the inner
    // nodes' in order when there are as many.
    void prepareRows(GeneTree& tree, int number, int tableRows);

    const PreparedSpecies& species;
    const SpeciesIndex& index;
    const int lossCost;
};

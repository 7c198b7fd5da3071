// The cost rows of the gene tree an engine reconciles, by the idx of its
// nodes: an inner node's in the tables, a leaf's written into a slot while a
// pass reads it, as its species alone gives it, and so is an inner node's
// when the tables hold narrow cells. The tables are reused from one gene
// tree to the next. Tables with fewer rows than inner nodes hold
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
    // Narrow rows are packed over the sets packing keeps, when given: it
    // keeps them while the tables hold such rows.
    GeneRows(const PreparedSpecies& species, int lossCost, const ReachableCells* packing = nullptr);

    // As prepare, once the needed bytes of tables are known to fit in
    // memoryForTables: fails with TablesDoNotFit before anything changes
    // when they do not, and when the memory is taken by others since.
    void fit(GeneTree& tree, int number, size_t needed, size_t memoryForTables, bool narrow = false);
    // Numbers and maps tree in its present rooting and sizes the tables for
    // it, in narrow cells when narrow; fails when a leaf's costs leave the
    // range of the tables.
    void prepare(GeneTree& tree, int number, bool narrow = false);
    // As fit, with tables of tableRows rows that every inner node has to
    // take before its row is written.
    void fitRows(GeneTree& tree, int number, int tableRows, bool narrow);
    // Numbers and maps tree anew after a rerooting, which keeps every row's place.
    void renumber(GeneTree& tree);

    bool isLeaf(int g) const { return rowOf[g] == leafRow; }
    // Whether the tables hold the row of inner node g.
    bool holds(int g) const { return rowOf[g] >= 0; }
    // Gives inner node g a table row of its own, and takes it back.
    void take(int g);
    void forget(int g);
    // The rows of gene node g; a leaf's are written in slot `slot` of
    // leaves, narrow rows widened in slot `slot` of widened, by default
    // those of the tables.
    CostRows rowsOf(int g, int slot) { return rowsOf(g, slot, tables.leaves, tables.widened); }
    CostRows rowsOf(int g, int slot, LeafRows& leaves, WideRows& widened);
    // The cost row of gene node g as rowsOf gives it in slot `slot`, at
    // the species nodes of reach, g's set, at least: a packed row is widened
    // there alone.
    const int* costsAt(int g, int slot, ReachList reach);
    // The rows of gene node g as rowsOf gives them, narrow rows as they are.
    CellRows cellsOf(int g, int slot);
    // The cost cell of inner node g at s.
    int cost(int g, int s) const { return tables.cells(rowOf[g], g, packing).cost[s]; }
    // Where a pass writes the row of inner node g: the tables' row, or the
    // out rows of widened until store(g, widened) narrows them into the tables.
    int* costOut(int g, WideRows& widened) { return tables.narrow ? widened.outCost() : tables.costRow(rowOf[g]); }
    int* subOut(int g, WideRows& widened) { return tables.narrow ? widened.outSub() : tables.subRow(rowOf[g]); }
    void store(int g, WideRows& widened);
    // Makes room for the narrow rows packed over the sets packing keeps,
    // once it has built (or rebuilt) them: before any such row is stored.
    void fitPackedRows();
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
    void prepareRows(GeneTree& tree, int number, int tableRows, bool narrow);

    const PreparedSpecies& species;
    const SpeciesIndex& index;
    const int lossCost;
    const ReachableCells* const packing;
};

// The engine the program's engine is checked against, simple rather than
// fast: it finds every transfer recipient by scanning all species nodes,
// draws each cell's event as it computes the cell and keeps it, and tours
// every rooting of an unrooted gene tree, computing two rows per rooting.
// It reads the same model of a cell and ends a tree the same way, so the
// two may differ only where the program's engine searches faster: its
// recipients, its rootings and the draws it finds again.
#pragma once

#include <cstdint>

#include "base/RandomSequence.h"
#include "base/RunSettings.h"
#include "reconcile/CostTables.h"
#include "reconcile/GeneRows.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/TreeEngine.h"
#include "reconcile/candidates.h"

class ReferenceEngine final : public TreeEngine {
public:
    ReferenceEngine(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables);

    // Memory the tables of a gene tree of geneNodes nodes take.
    static size_t tableBytes(size_t geneNodes, size_t speciesNodes);

    // Also fails when the tree drew otherwise than the program's count of
    // its draws says.
    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random) override;
    void releaseLargeTables() override;
    void releaseTables() override;

private:
    // Numbers, maps and sizes the tables for the tree as it is rooted now.
    void prepare(GeneTree& tree);
    void computeSubtree(GeneNode* g);
    // The row of g from rows r1 and r2 as its children's, one draw per cell.
    void computeRow(GeneNode* g, int r1, int r2);
    // Moves the root of an unrooted tree onto its cheapest edge, touring
    // every rooting, and reconciles the tree again.
    void tourRootings(GeneTree& tree, TreeReconciliation& result);
    int recipientOf(int g, int s);
    Candidate chosen(GeneNode* g, int s) const;

    const RunSettings& settings;
    const SpeciesIndex& index;
    const size_t memoryForTables;
    const EventCostsWide costs;
    GeneRows rows;
    Table<uint8_t> drawn;  // [row][s]: the candidate the cell of the gene row at species node s drew
    RandomSequence* random = nullptr;  // of the current tree
    int number = 0;                    // of the current tree
};

// The kind of engine the program's is checked against.
const TreeEngineKind& referenceEngines();

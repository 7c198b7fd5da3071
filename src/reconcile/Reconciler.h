// The reconciliation of one gene tree with the species tree: a dynamic
// program over both trees with random tie-breaks, the search for the
// cheapest rooting of an unrooted gene tree, and the back-track of the
// optimal reconciliation. One reconciler per thread; its tables are reused
// from one gene tree to the next.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/RunSettings.h"
#include "base/RandomSequence.h"
#include "reconcile/CostTables.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/TreeReconciliation.h"
#include "recipients/RecipientCache.h"
#include "tree/GeneTree.h"

class Reconciler {
public:
    // Tables that need more than memoryForTables end their tree with a
    // failure: the memory the run measured once, before any worker started,
    // so that the verdict does not depend on the number of threads.
    Reconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables);

    // Gene tree number `number` (from 1) with its leaves mapped, drawing one
    // value from random per computed cell. An unrooted tree is rerooted on
    // its cheapest edge, and stays so. Throws TablesDoNotFit, before
    // anything is drawn or rerooted, when the tables do not fit in memory,
    // and a Failure when the costs leave their range.
    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random);

    // Gives the memory of large tables back, so that a thread that once
    // reconciled a huge tree does not keep it.
    void releaseLargeTables() { tables.releaseLarge(); }
    // Gives all of it back, for a tree that needs the memory alone.
    void releaseTables() { tables.releaseAll(); }

private:
    // The event chosen for a gene node mapped to a species node.
    struct Event {
        int leftMapping;   // where child 0 is mapped
        int rightMapping;  // where child 1 is mapped
        int recipient;     // transfers: where the transferred child is mapped; -1 otherwise
        int kind;          // 0 speciation, 1 duplication, 2 transfer, -1 not computed
    };

    void checkMemory(size_t geneNodes) const;
    [[noreturn]] void tablesDoNotFit(size_t needed, size_t available) const;
    // Numbering, LCA mapping of the inner nodes and the rows of the leaves.
    void prepareGeneTree(GeneTree& tree);
    // Computes the rows of every inner node of the subtree of g, in post-order.
    void computeSubtree(GeneNode* g);
    // Rewrites the row of g over all species nodes, reading rows r1 and r2 as
    // the rows of its children. Draws one random value per species node.
    void computeRow(GeneNode* g, int r1, int r2);
    template <class Finder>
    void computeCells(const Finder& left, const Finder& right, int row, CostRows rows1, CostRows rows2);
    // The rows of gene node g; a leaf's are written in leaf slot `slot`.
    CostRows rowsOf(int g, int slot);
    // Smallest cost of the row of g; the first species node with it in best.
    int rowMinimum(int g, int* best = nullptr);
    // Where the cheapest cell of the subtree-cost row of g at s lies: the
    // species node the pass took for that cell, or -1 for a leaf whose
    // species is not below s.
    int lowestBelow(int g, int s);
    // The recipient the transfer search of the row of g finds for a transfer
    // out of the branch above s; -1 when none is cheaper than INFCOST.
    int recipientOf(int g, int s);
    // Moves the root of an unrooted tree onto its cheapest edge.
    void rootOnCheapestEdge(GeneTree& tree);
    Event eventOf(GeneNode* g, int s);
    // The optimal reconciliation from the root's cheapest cell.
    void backTrack(GeneTree& tree);
    [[noreturn]] void costsOutOfRange() const;
    [[noreturn]] void noReconciliation() const;

    const RunSettings& settings;
    const PreparedSpecies& species;
    const SpeciesIndex& index;
    const size_t memoryForTables;
    CostTables tables;
    std::unique_ptr<RecipientCache> recipients;  // none for the reference scan
    std::vector<GeneNode*> geneNodes;  // of the current tree, by idx
    std::vector<int> rowOf;            // table row of each gene node, by idx; -1 for leaves
    std::vector<int> mappedTo;         // the back-track's species of each gene node, by idx
    RandomSequence* random = nullptr;        // of the current tree
    TreeReconciliation result;               // of the current tree
};

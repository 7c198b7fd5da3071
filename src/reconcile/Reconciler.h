// The reconciliation of one gene tree with the species tree: a dynamic
// program over both trees with random tie-breaks, the search for the
// cheapest rooting of an unrooted gene tree, and the back-track of the
// optimal reconciliation. One reconciler per thread; its tables are reused
// from one gene tree to the next.
//
// With the fast recipient search the tables keep costs only: the pass
// advances the random sequence past the draws it would make, and the
// back-track offers the candidates of each cell it follows again and takes
// the one that cell's draw picks. The rootings are searched with bounds
// that skip every edge that cannot be the cheapest. With the reference scan
// the engine keeps the chosen event of every cell, draws as it goes and
// tours every rooting: the reference the fast engine is checked against.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/RunSettings.h"
#include "base/RandomSequence.h"
#include "reconcile/CostTables.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/TreeReconciliation.h"
#include "reconcile/candidates.h"
#include "recipients/RecipientCache.h"
#include "tree/GeneTree.h"

class Reconciler {
public:
    // Tables that need more than memoryForTables end their tree with a
    // failure: the memory the run measured once, before any worker started,
    // so that the verdict does not depend on the number of threads.
    Reconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables);

    // Memory the tables of a gene tree of geneNodes nodes take.
    static size_t tableBytes(const RunSettings& settings, size_t geneNodes, size_t speciesNodes);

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
        Candidate candidate;
    };

    bool keepsEvents() const { return !recipients; }
    void checkMemory(size_t geneNodes) const;
    [[noreturn]] void tablesDoNotFit(size_t needed, size_t available) const;
    // Numbering and the LCA mapping of the inner nodes.
    void numberAndMap(GeneTree& tree);
    // Numbering, mapping and tables sized for the tree.
    void prepareGeneTree(GeneTree& tree);
    // Computes the rows of every inner node of the subtree of g, in post-order.
    void computeSubtree(GeneNode* g);
    // Rewrites the row of g over all species nodes, reading rows r1 and r2 as
    // the rows of its children. Draws one random value per species node
    // when the tables keep events.
    void computeRow(GeneNode* g, int r1, int r2);
    // Fills cost and sub (and, drawing for each cell, chosen) from the rows
    // of two children; returns the smallest cost.
    // low1 and low2 bound the transfer searches of rows1 and rows2 from below.
    template <bool KeepEvents, class LeftFinder, class RightFinder>
    int fillRow(const LeftFinder& left, const RightFinder& right, CostRows rows1, CostRows rows2, long long low1,
                long long low2, int* cost, int* sub, uint8_t* chosen);
    // Calls use with the fast search of the row id, whose costs are costRow,
    // and returns what it returns.
    template <class Use>
    int withSearch(int id, const int* costRow, Use&& use);
    // As fillRow with the fast search, for rows that may be scratch rows:
    // id1 and id2 name the rows for the search's cache, min1 and min2 are
    // their cheapest cells.
    int combine(int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2, int* cost, int* sub);
    // A lower bound of every transfer search of a row whose cheapest cell is rowMinimum.
    long long searchLow(int rowMinimum) const;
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
    // Moves the root of an unrooted tree onto its cheapest edge, touring
    // every rooting (the reference) and reconciling the tree again.
    void tourRootings(GeneTree& tree);
    // The same with the fast search: the edge by bounded search, then only
    // the rows the new root changes.
    void searchRootings(GeneTree& tree);
    GeneNode* cheapestEdge(GeneNode* root);
    // The candidate the cell of g at s chose: kept in the tables, or found
    // again from the cell's draw.
    Candidate chosenCandidate(GeneNode* g, int s);
    Candidate drawnCandidate(GeneNode* g, int s);
    Event eventOf(GeneNode* g, int s);
    // The optimal reconciliation from the root's cheapest cell.
    void backTrack(GeneTree& tree);
    [[noreturn]] void costsOutOfRange() const;
    [[noreturn]] void noReconciliation() const;

    const RunSettings& settings;
    const PreparedSpecies& species;
    const SpeciesIndex& index;
    const size_t memoryForTables;
    const EventCostsWide costs;
    // A lower bound of every extra transfer cost, when one is known.
    bool extrasBounded = false;
    long long extraLow = 0;
    // Whether a leaf's transfer searches need not look at its row.
    bool leafSearches = false;
    std::vector<int> speciesRank;  // position of each species node in the species post-order
    CostTables tables;
    std::unique_ptr<RecipientCache> recipients;  // none for the reference scan
    std::vector<GeneNode*> geneNodes;  // of the current tree, by idx
    std::vector<int> rowOf;            // table row of each gene node, by idx; -1 for leaves
    std::vector<int> rowMin;           // smallest cost of each gene node's row, by idx
    std::vector<int> mappedTo;         // the back-track's species of each gene node, by idx
    std::vector<Event> events;         // the back-track's event of each inner gene node, by idx
    std::vector<uint64_t> rowDraw;     // fast: first draw of each inner gene node's row in the last pass, by idx
    RandomSequence treeStart;          // fast: the sequence as the tree began
    RandomSequence* random = nullptr;        // of the current tree
    TreeReconciliation result;               // of the current tree
};

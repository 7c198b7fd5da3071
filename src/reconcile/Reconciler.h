// The reconciliation of one gene tree with the species tree: a dynamic
// program over both trees with random tie-breaks, the search for the
// cheapest rooting of an unrooted gene tree, and the back-track of the
// optimal reconciliation. One reconciler per tree reconciled at a time; its
// tables are reused from one gene tree to the next. The rows of a large tree
// may be computed on several threads (see useThreads); the rooting search
// and the back-track stay on the calling one.
//
// The tables keep costs only: the pass advances the random sequence past
// the draws it would make, one per cell it computes, and the back-track
// offers the candidates of each cell it follows again and takes the one
// that cell's draw picks. Transfer recipients are found by the fast search,
// and the rootings are searched with bounds that skip every edge that
// cannot be the cheapest. A rooted tree whose tables do not fit keeps the
// rows of checkpoints only and computes the others again as the back-track
// needs them (CheckpointPlan.h).
//
// With no cost negative, the tables hold 16-bit cells (narrow_cells.h); a
// tree whose cheapest reconciliation comes to their cap or more has its
// pass done again in ints before its back-track, which alone draws.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/RunSettings.h"
#include "base/RandomSequence.h"
#include "reconcile/CheckpointPlan.h"
#include "reconcile/CostTables.h"
#include "reconcile/GeneRows.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/ReachableCells.h"
#include "reconcile/RowScratch.h"
#include "reconcile/SubtreeOrder.h"
#include "reconcile/TreeEngine.h"
#include "reconcile/TreeReconciliation.h"
#include "reconcile/candidates.h"
#include "tree/GeneTree.h"

class Reconciler final : public TreeEngine {
public:
    Reconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables);

    // Memory the tables of a gene tree of geneNodes nodes take at most.
    static size_t tableBytes(size_t geneNodes, size_t speciesNodes);
    // Memory each thread beyond the first takes that computes rows of a
    // tree: its scratch and the stack the system reserves for it.
    static size_t threadBytes(const PreparedSpecies& species)
    {
        return RowScratch::bytesFor(species.recipientPlan()) + threadStackBytes;
    }
    static constexpr size_t threadStackBytes = size_t(8) << 20;
    // Tables smaller than this are computed on one thread: starting the
    // others would cost about what they save.
    static constexpr size_t threadedTableBytes = size_t(2) << 20;

    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random) override;
    // Tables of ints smaller than this stay in ints: reused from one tree to
    // the next and held in the caches, they would gain less from narrow cells
    // than the narrowing and widening of their rows costs.
    static constexpr size_t narrowTableBytes = size_t(4) << 20;
    // For the comparisons of the tests: keeps the cells of every tree's
    // tables in ints, or makes narrow cells the first try of small tables too.
    void keepIntCells() { narrowable = false; }
    void narrowSmallTables() { narrowSmall = true; }
    // For the comparisons of the tests: which rows are computed over the
    // species nodes they reach alone, where the costs allow it.
    void computeReachableCells(ReachableCells::Use use) { reachUse = use; }
    // For the comparisons of the tests: searches every rooting of an
    // unrooted tree in full, without bounds, caps or lists of capped cells.
    void searchRootingsUnbounded() { boundRootings = false; }
    // The rows of the last tree reconciled, for the tests' comparisons of tables.
    FinishedCostRows lastRows() const { return rows.finished(); }
    // The bytes of a cell of the tables that the pass over tree tries first.
    size_t firstCellBytes(const GeneTree& tree) const { return CostTables::cellBytesFor(narrowFirst(tree)); }
    void useThreads(int threads) override { threadsPerTree = threads; }
    void releaseLargeTables() override;
    // As reconcile, exploring the tree's optimal reconciliations only when exploreSpace.
    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random, bool exploreSpace);
    void releaseTables() override
    {
        rows.tables.releaseAll();
        helpers.clear();
        reachable.release();
        std::vector<KeptAnswers>().swap(rowAnswers);
        std::vector<KeptAnswers>().swap(viewAnswers);
    }

private:
    // Sizes the tables, in narrow cells when narrow, computes every row and
    // moves an unrooted tree onto its cheapest rooting. False, with the
    // tree as it was, when narrow cells cannot hold its cheapest reconciliation.
    bool passOver(GeneTree& tree, int number, bool narrow, std::optional<CheckpointPlan>& checkpoints);
    // Whether the pass over tree is to try narrow cells first: the costs
    // allow them, the tables are not small, and the last tree's cost per
    // leaf does not foretell a cost beyond them.
    bool narrowFirst(const GeneTree& tree) const;
    // The checkpoints of a tree whose tables need more than the memory for
    // them; none when the whole tables are to be tried. Fails with
    // TablesDoNotFit when even the fewest checkpoints do not fit.
    std::optional<CheckpointPlan> checkpointsFor(GeneTree& tree, int number, size_t needed, size_t cellBytes);
    // Computes every row on the calling thread, keeping the rows of the
    // plan's checkpoints only.
    void computeKeeping(GeneTree& tree, CheckpointPlan& plan);
    // Calls follow on every inner node after its parent, a kept node at a
    // time with the regions of forgotten rows below it, which it computes
    // again before and forgets after.
    void followRegions(GeneNode* root, const std::vector<char>& kept, const std::function<void(GeneNode*)>& follow);
    // Takes and computes the rows of the region of forgotten rows from top
    // down, in post-order; adds its nodes to region.
    void computeRegion(GeneNode* top, const std::vector<char>& kept, std::vector<GeneNode*>& region);
    // Computes the row of every inner node, each after its children's, on
    // as many threads as the tree may use.
    void computeAllRows(GeneTree& tree);
    // The threads the pass over a tree whose tables take tableBytes in ints
    // may use, with their scratch made.
    int passThreads(size_t tableBytes);
    // Rewrites the row of g over all species nodes, reading rows r1 and r2 as
    // the rows of its children, on the thread whose scratch is given.
    void computeRow(GeneNode* g, int r1, int r2, RowScratch& scratch);
    // Fills cost and sub from the rows of two children; returns the smallest
    // cost. low1 and low2 bound the transfer searches of rows1 and rows2 from
    // below. A cell that would cost more than cap is written as kUnreachableCost
    // instead, and what it would cost is not worked out.
    // With reach sparse, the row is worked out at its species nodes alone.
    template <class LeftFinder, class RightFinder>
    int fillRow(const LeftFinder& left, const RightFinder& right, CostRows rows1, CostRows rows2, long long low1,
                long long low2, long long cap, int* cost, int* sub, ReachList reach);
    // The cheapest cell of the row combine would write with a cap below
    // kUnreachableCost (costs not negative), without writing the row.
    long long cheapestJoin(int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2, long long cap);
    // Calls use with the fast search of the row id, whose costs are costRow,
    // prepared in the cache of scratch, and returns what it returns.
    template <class Use>
    int withSearch(RowScratch& scratch, int id, const int* costRow, Use&& use);
    // As fillRow, for rows that may be scratch rows: id1 and id2 name the
    // rows for the search's cache, min1 and min2 are their cheapest cells.
    int combine(int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2, int* cost, int* sub,
                long long cap, ReachList reach)
    {
        return combineIn(own, id1, rows1, min1, id2, rows2, min2, cost, sub, cap, reach);
    }
    // As combine, on the thread whose scratch is given.
    int combineIn(RowScratch& scratch, int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2,
                  int* cost, int* sub, long long cap, ReachList reach);
    // As withSearch, for a gene row asked about one species node: the
    // answers at hand when there are, else a query that prepares nothing
    // on the row of g as rowsOf gives it in slot `slot`.
    template <class Use>
    int withOneQuery(int g, int slot, Use&& use);
    // A lower bound of every transfer search of a row whose cheapest cell is rowMinimum.
    long long searchLow(int rowMinimum) const;
    // The recipient the transfer search of the row of g finds for a transfer
    // out of the branch above s; -1 when none is cheaper than kUnreachableCost.
    int recipientOf(int g, int s);
    // Moves the root of an unrooted tree onto its cheapest edge, found by
    // bounded search, and computes only the rows the new root changes.
    // False, with the tree as it was, when the cheapest rooting costs
    // more than narrow tables hold.
    bool searchRootings(GeneTree& tree);
    // The cheapest edge; its cost in cheapestRooting.
    GeneNode* cheapestEdge(GeneNode* root);
    // The candidate the cell of g at s chose, found again from the cell's draw.
    Candidate drawnCandidate(GeneNode* g, int s);

    const RunSettings& settings;
    const PreparedSpecies& species;
    const SpeciesIndex& index;
    const SubtreeOrder subtreeOrder;
    const size_t memoryForTables;
    const EventCostsWide costs;
    // A lower bound of every extra transfer cost, when one is known.
    bool extrasBounded = false;
    long long extraLow = 0;
    // Whether a leaf's transfer searches need not look at its row.
    bool leafSearches = false;
    // Whether the costs allow narrow cells: none is negative.
    bool narrowable = false;
    // Whether rows may be computed over their reachable cells alone: no
    // cost is negative and the sweep's sums fit in ints.
    bool reachHolds = false;
    ReachableCells::Use reachUse = ReachableCells::Use::Measured;
    bool boundRootings = true;
    bool narrowSmall = false;
    // The last tree's cost per gene leaf.
    double costPerLeaf = 0;
    // Whether a row at the cap of narrow cells ends the pass: in a rooted
    // tree with narrow tables, no row of an ancestor costs less.
    bool stopAtNarrowCap = false;
    long long cheapestRooting = 0;
    std::vector<int> speciesRank;  // position of each species node in the species post-order
    ReachableCells reachable;      // of the current tree in its present rooting
    GeneRows rows;
    RowScratch own;  // of the calling thread
    // Of the other threads of the pass, made as a tree first needs them.
    std::vector<std::unique_ptr<RowScratch>> helpers;
    int threadsPerTree = 1;
    int passThreadsUsed = 1;  // by the last tree's pass
    // The answers of the rooting search's rows of views, by their number
    // after the gene rows: a view waits while other views are searched.
    std::vector<KeptAnswers> viewAnswers;
    // The answers of the gene rows, by idx, while keepRowAnswers.
    std::vector<KeptAnswers> rowAnswers;
    bool keepRowAnswers = false;
    std::vector<uint64_t> rowDraw;  // first draw of each inner gene node's row in the last pass, by idx
    RandomSequence treeStart;       // the sequence as the tree began
    TreeReconciliation result;      // of the current tree
};

// The kind of engine of the program: reconcilers behind the pass over the
// clades of a tree's polytomies (CladeReconciler.h).
const TreeEngineKind& reconcilers();

/*
 * Reconciles a gene tree with the species tree through cost rows, one per gene node with a cell
 * for each species node. reconcile runs passOver, which sets up the tables and fills the rows from
 * the leaves up, and runs it again in wide cells when the narrow ones come to their cap. backTrack
 * then follows the finished rows, with drawnCandidate choosing among equally cheap candidates. The
 * steps share rows, reachable and the remembered recipient answers, so a row computed anew must
 * have its answers dropped. Random choices are placed by cell, counted from treeStart, not by the
 * order of visits.
 */
#include "reconcile/Reconciler.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/memory.h"
#include "base/traversal.h"
#include "recipients/LeafRecipient.h"
#include "recipients/RecipientQuery.h"
#include "reconcile/back_track.h"
#include "reconcile/draw_count.h"
#include "reconcile/page_release.h"
#include "reconcile/row_pass.h"
#include "reconcile/rows_on_threads.h"
#include "reconcile/tree_failures.h"

namespace {

// A row of a rooted tree's narrow tables has come to the cap of their cells.
struct NarrowCapReached {};

}  // namespace

Reconciler::Reconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : settings(settings),
      species(species),
      index(species.index()),
      subtreeOrder(index),
      memoryForTables(memoryForTables),
      costs(wideCosts(settings.costs)),
      reachable(index, speciesRank),
      rows(species, settings.costs.loss, &reachable),
      own(species.recipientPlan())
{
    const RecipientPlan& plan = species.recipientPlan();
    if (!settings.transferCost.varies()) {
        extrasBounded = true;
    } else if (plan.extrasBounded) {
        extrasBounded = true;
        extraLow = plan.extraLow;
    }
    leafSearches = extrasBounded && extraLow >= 0;
    // With no negative cost a parent's row never costs less than its children's, which is what
    // lets a narrow pass be given up at the first row that comes to the cap.
    narrowable = leafSearches && costs.duplication >= 0 && costs.transfer >= 0 && costs.loss >= 0;
    reachHolds = narrowable && sweepFitsInts(costs);
    // reachable refers to this vector and orders its sets by it, so it has to be filled before the
    // first build.
    speciesRank.resize(index.postorder.size());
    for (size_t k = 0; k < index.postorder.size(); ++k) speciesRank[index.postorder[k]] = static_cast<int>(k);
}

size_t Reconciler::tableBytes(size_t geneNodes, size_t speciesNodes)
{
    return CostTables::bytesFor(geneNodes, speciesNodes);
}

void Reconciler::releaseLargeTables()
{
    CostTables& tables = rows.tables;
    // Small tables stay allocated for the next tree, and the helpers and reachable sets with them.
    if (!tables.large()) return;
    // Freed whole, the tables' pages would be cleared on one thread.
    auto release = [&](auto& table) { releasePages(table.data(), table.capacity() * sizeof(table[0]), passThreadsUsed); };
    release(tables.costTable);
    release(tables.subtreeCostTable);
    release(tables.narrowCostTable);
    release(tables.narrowSubTable);
    release(tables.packedCostCells);
    release(tables.packedSubCells);
    tables.releaseAll();
    helpers.clear();
    reachable.release();
}

TreeReconciliation Reconciler::reconcile(GeneTree& tree, int number, RandomSequence& sequence)
{
    return reconcile(tree, number, sequence, settings.space.any());
}

TreeReconciliation Reconciler::reconcile(GeneTree& tree, int number, RandomSequence& sequence, bool exploreSpace)
{
    // Kept unchanged through all passes: a repeated pass and every draw of the walk count from
    // this same position.
    treeStart = sequence;
    std::optional<CheckpointPlan> checkpoints;
    bool narrow = narrowFirst(tree);
    while (!passOver(tree, number, narrow, checkpoints)) narrow = false;
    // An estimate for narrowFirst on the next tree. A binary tree of 9 nodes has 9 / 2 + 1 = 5
    // leaves, so a cost of 20 gives 4 per leaf, and a tree of 101 leaves is then expected to cost
    // 404.
    costPerLeaf = static_cast<double>(rows.rowMin[tree.root->idx]) / static_cast<double>(tree.nodes.size() / 2 + 1);
    const uint64_t n = static_cast<uint64_t>(index.size());
    const uint64_t draws = reconciliationDraws(tree, index.size());
    // The last pass drew the last draws of the tree, row by row in post-order.
    rowDraw.resize(rows.nodes.size());
    // Each inner row owns n draws, one per species node. With 35 draws in all, 3 inner nodes and n
    // = 5, the rows begin at 20, 25 and 30, and the cell of rank 2 in the last row uses draw 32.
    uint64_t next = draws - static_cast<uint64_t>(rows.innerNodes) * n;
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (node->isLeaf()) return;
        rowDraw[node->idx] = next;
        next += n;
    });
    FollowOrder order;
    if (checkpoints)
        order = [&](GeneNode* root, const std::function<void(GeneNode*)>& follow) {
            followRegions(root, checkpoints->kept, follow);
        };
    backTrack(
        tree, rows, index, [&](GeneNode* g, int s) { return drawnCandidate(g, s); },
        [&](int g, int s) { return recipientOf(g, s); }, result, order);
    finishReconciliation(result, rows, index, settings, exploreSpace);
    // The sequence moves on by the computed count, however many draws the walk really took.
    // ReadingStart places later trees by the same count, so the two must agree.
    sequence = treeStart;
    sequence.skip(draws);
    // result is a member, which a plain return would copy; the next passOver starts it anew.
    return std::move(result);
}

// Whether to try narrow cells first: the costs must allow it, the tables must be large or
// narrowSmall set, and the cost expected from the last tree's cost per leaf must lie below the
// cap. A wrong guess costs a second pass, not a wrong result.
bool Reconciler::narrowFirst(const GeneTree& tree) const
{
    const bool large = tableBytes(tree.nodes.size(), static_cast<size_t>(index.size())) >= narrowTableBytes;
    return narrowable && (large || narrowSmall) &&
           costPerLeaf * static_cast<double>(tree.nodes.size() / 2 + 1) < narrowCap;
}

// One whole pass in cells of the given width; false means that the narrow cells came to their cap
// and the caller has to start over in wide ones. The order matters: the rows are fitted first,
// then the reachable sets are built, and only then can the packed rows be laid out over those
// sets.
bool Reconciler::passOver(GeneTree& tree, int number, bool narrow, std::optional<CheckpointPlan>& checkpoints)
{
    result = startReconciliation(tree, number);
    const size_t cellBytes = CostTables::cellBytesFor(narrow);
    const size_t tables = CostTables::bytesFor(tree.nodes.size(), static_cast<size_t>(index.size()), cellBytes);
    checkpoints = checkpointsFor(tree, number, tables, cellBytes);
    if (checkpoints) rows.fitRows(tree, number, checkpoints->rows, narrow);
    else rows.fit(tree, number, tables, memoryForTables, narrow);
    own.startTree(static_cast<int>(rows.nodes.size()), index.size());
    // The rooting search reads every row again, in an order the cache
    // cannot hold: the answers of a small tree's rows are kept, where they
    // and the tables stay within the memory a tree may take unchecked.
    const size_t keptBytes =
        static_cast<size_t>(rows.tables.rows) * static_cast<size_t>(index.size()) * sizeof(RecipientKey);
    keepRowAnswers = !tree.rooted && tables + keptBytes < smallTableBytes;
    if (keepRowAnswers) {
        rowAnswers.resize(rows.nodes.size());
        for (KeptAnswers& kept : rowAnswers) kept.forget();
    }
    // The rows of an unrooted tree's present rooting do not tell what its cheapest rooting costs,
    // so there the cap is checked by searchRootings instead.
    stopAtNarrowCap = narrow && tree.rooted;
    // With checkpoints, the lists take no more than the plan left them.
    const size_t listedCells = checkpoints ? checkpoints->listedCells : SIZE_MAX;
    // The sets are valid only while no cost is negative, hence reachHolds; a plan that left no
    // cells for them turns them off as well.
    reachable.build(tree, reachHolds && listedCells > 0 ? reachUse : ReachableCells::Use::Never, listedCells);
    rows.fitPackedRows();
    try {
        if (checkpoints) computeKeeping(tree, *checkpoints);
        else computeAllRows(tree);
    } catch (const NarrowCapReached&) {
        return false;
    }
    // The try above is what turns NarrowCapReached into a second pass, so rows computed after it
    // must not throw it.
    stopAtNarrowCap = false;
    return tree.rooted || searchRootings(tree);
}

// The number of threads for a pass, the calling one included. With threadsPerTree 8 and memory for
// 3 more, the result is 4; if making the third helper fails, it is 3. Helpers made for an earlier
// tree are used again, and surplus ones stay idle.
int Reconciler::passThreads(size_t tableBytes)
{
    if (threadsPerTree < 2 || tableBytes < threadedTableBytes) return 1;
    // The tables are in; the other threads take no more than half of what
    // the process may still take.
    const size_t fit = availableMemoryBytes() / 2 / threadBytes(species);
    const size_t wanted = std::min(static_cast<size_t>(threadsPerTree - 1), fit);
    try {
        while (helpers.size() < wanted) helpers.push_back(std::make_unique<RowScratch>(species.recipientPlan()));
    } catch (const std::bad_alloc&) {
        return 1 + static_cast<int>(helpers.size());  // those made do the work
    }
    return 1 + static_cast<int>(wanted);
}

void Reconciler::computeAllRows(GeneTree& tree)
{
    // The work of a row, not the width of its cells, decides.
    const int threads = passThreads(tableBytes(tree.nodes.size(), static_cast<size_t>(index.size())));
    // A helper's scratch may still hold answers for the rows of an earlier tree. The scratch of
    // thread 0, own, was started in passOver.
    for (int t = 1; t < threads; ++t)
        helpers[static_cast<size_t>(t - 1)]->startTree(static_cast<int>(rows.nodes.size()), index.size());
    passThreadsUsed = computeRowsOnThreads(tree.root, threads, [&](GeneNode* node, int thread) {
        computeRow(node, node->child(0)->idx, node->child(1)->idx, thread ? *helpers[static_cast<size_t>(thread - 1)] : own);
    });
}

// Computes the row of g from the finished rows r1 and r2 of its children; leaves have nothing to
// compute. Concurrent calls need a scratch each, since the widened rows and the recipient cache
// live there.
void Reconciler::computeRow(GeneNode* g, int r1, int r2, RowScratch& scratch)
{
    if (g->isLeaf()) return;
    const int i = g->idx;
    WideRows& widened = scratch.widened;
    const CostRows rows1 = rows.rowsOf(r1, 0, scratch.leaves, widened);
    const CostRows rows2 = rows.rowsOf(r2, 1, scratch.leaves, widened);
    rows.rowMin[i] = combineIn(scratch, r1, rows1, rows.rowMin[r1], r2, rows2, rows.rowMin[r2],
                               rows.costOut(i, widened), rows.subOut(i, widened), kUnreachableCost, reachable.of(i));
    rows.store(i, widened);
    // Answers remembered for row i belong to its former costs, for instance from before a
    // rerooting, and would give wrong transfers to the row above.
    scratch.recipients.rowChanged(i);
    if (keepRowAnswers) rowAnswers[static_cast<size_t>(i)].forget();
    // Every candidate of a cell is its children's cells plus costs that are
    // not negative: no row above this one costs less.
    if (stopAtNarrowCap && rows.rowMin[i] >= narrowCap) throw NarrowCapReached{};
}

// Calls use with the recipient finder that suits row id. Ids from the number of gene nodes on are
// views with no node behind them, so the range is tested before isLeaf: with 9 nodes, id 11 takes
// viewAnswers[2].
template <class Use>
int Reconciler::withSearch(RowScratch& scratch, int id, const int* costRow, Use&& use)
{
    if (leafSearches && id < static_cast<int>(rows.nodes.size()) && rows.isLeaf(id))
        return use(LeafRecipient(species.recipientPlan(), rows.nodes[id]->primaryMapping->idx));
    RecipientCache& cache = scratch.recipients;
    const int m = static_cast<int>(rows.nodes.size());
    if (id >= m) return withAnswersOnDemand(cache, id, costRow, &viewAnswers[static_cast<size_t>(id - m)], use);
    KeptAnswers* kept = keepRowAnswers ? &rowAnswers[static_cast<size_t>(id)] : nullptr;
    return withAnswersOnDemand(cache, id, costRow, kept, use);
}

// For a few queries into a row rather than a whole sweep: takes answers that already exist, in a
// leaf's own form, kept or cached, and otherwise searches the row directly, over its reachable
// cells alone when they are listed.
template <class Use>
int Reconciler::withOneQuery(int g, int slot, Use&& use)
{
    if (leafSearches && rows.isLeaf(g))
        return use(LeafRecipient(species.recipientPlan(), rows.nodes[g]->primaryMapping->idx));
    if (keepRowAnswers && rowAnswers[static_cast<size_t>(g)].ready) return use(rowAnswers[static_cast<size_t>(g)].answers);
    if (const RecipientAnswers* cached = own.recipients.find(g)) return use(*cached);
    if (const ReachList reach = reachable.of(g); reach.sparse())
        return use(RecipientQuery(species.recipientPlan(), rows.costsAt(g, slot, reach), reach.cells, reach.count));
    return use(RecipientQuery(species.recipientPlan(), rows.rowsOf(g, slot).cost));
}

// The calls are nested so that both children's finders are alive, each with its own type, while
// the row is filled.
int Reconciler::combineIn(RowScratch& scratch, int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2,
                          int* cost, int* sub, long long cap, ReachList reach)
{
    return withSearch(scratch, id1, rows1.cost, [&](const auto& left) {
        return withSearch(scratch, id2, rows2.cost, [&](const auto& right) {
            return fillRow(left, right, rows1, rows2, searchLow(min1), searchLow(min2), cap, cost, sub, reach);
        });
    });
}

// A lower bound for a transfer into a row: a minimum of 7 and a lowest extra of 2 give 9. Without
// a bound on the extras it is so low that it rules nothing out, and the division by 4 leaves room
// to add costs without overflow.
long long Reconciler::searchLow(int rowMinimum) const
{
    // Nothing is known without a bound of the extra costs.
    if (!extrasBounded) return std::numeric_limits<long long>::min() / 4;
    return std::min<long long>(rowMinimum + extraLow, kUnreachableCost);
}

// The rows hold costs but no recipients, so the recipient of a chosen transfer is searched for
// again here.
int Reconciler::recipientOf(int g, int s)
{
    int recipient = -1;
    withOneQuery(g, 0, [&](const auto& search) { return search.bestOut(s, recipient); });
    return recipient;
}

template <class LeftFinder, class RightFinder>
int Reconciler::fillRow(const LeftFinder& left, const RightFinder& right, CostRows rows1, CostRows rows2,
                        long long low1, long long low2, long long cap, int* cost, int* sub, ReachList reach)
{
    return fillCheapestRow(index, subtreeOrder, costs, left, right, rows1, rows2, low1, low2, cost, sub,
                           [&] { costsOutOfRange(result.number); }, cap, reach);
}

// Finds the cheapest cell two rows would give when joined, without writing a row. It works in own,
// so it is not for the helper threads.
long long Reconciler::cheapestJoin(int id1, CostRows rows1, int min1, int id2, CostRows rows2, int min2, long long cap)
{
    return withSearch(own, id1, rows1.cost, [&](const auto& left) {
        return withSearch(own, id2, rows2.cost, [&](const auto& right) {
            return cheapestJoinedCell(index, costs, left, right, rows1, rows2, searchLow(min1), searchLow(min2), cap);
        });
    });
}

bool Reconciler::searchRootings(GeneTree& tree)
{
    GeneNode* cheapest = cheapestEdge(tree.root);
    // Tested before the tree is touched, so that the wide pass starts from the same rooting.
    if (rows.tables.narrow && cheapestRooting >= narrowCap) return false;
    result.rootedAbove = cheapest->idx;
    if (cheapest == tree.root) return true;
    // Rerooting changes the children of the nodes above the new root's edge
    // and nothing else: only their rows are computed again.
    std::vector<char> changed(rows.nodes.size(), 0);
    // If the new root goes above B, whose parent A is a child of the root, then A and the root are
    // marked.
    for (GeneNode* node = cheapest->parent(); node; node = node->parent()) changed[node->idx] = 1;
    tree.reroot(cheapest);
    rows.renumber(tree);
    reachable.rebuild(tree, changed);
    rows.fitPackedRows();
    // Post-order, because a changed node may have a changed child whose new row it reads.
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (changed[node->idx]) computeRow(node, node->child(0)->idx, node->child(1)->idx, own);
    });
    return true;
}

// Offers the candidates of cell (g, s) again and draws one of the cheapest, since the tables keep
// only the cost.
Candidate Reconciler::drawnCandidate(GeneNode* g, int s)
{
    const int children[2] = {g->child(0)->idx, g->child(1)->idx};
    const CellRows childRows[2] = {rows.cellsOf(children[0], 0), rows.cellsOf(children[1], 1)};
    const long long cellCost = rows.cost(g->idx, s);
    int recipient = -1;
    // A transfer whose lower bound already costs more than the cell is not
    // among the cheapest, and its exact cost changes nothing.
    auto moved = [&](auto child, long long rest) -> long long {
        const int k = decltype(child)::value;
        const long long low = searchLow(rows.rowMin[children[k]]);
        // With a cell cost of 10 and a rest of 4, a bound of 7 makes at least 11 and needs no
        // search; a bound of 6 could still tie and is searched.
        if (rest + low > cellCost) return low;
        return withOneQuery(children[k], k, [&](const auto& search) { return search.bestOut(s, recipient); });
    };
    CandidateList list;
    offerCandidates(s, index.child0[s], index.child1[s], childRows[0], childRows[1], costs, moved,
                    [&](Candidate c, long long value) { list.offer(c, value); });
    // The draw belongs to the cell, so the choice is the same in whatever order the walk comes to
    // it.
    RandomSequence draw = treeStart;
    draw.skip(rowDraw[g->idx] + static_cast<uint64_t>(speciesRank[s]));
    return list.list[draw.next() % list.count];
}

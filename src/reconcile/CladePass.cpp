/*
 * Fills one row of costs over the species nodes for each clade of a set, then goes back down from
 * the cheapest cell of the whole to pick splits and link the gene tree. The set, the tables and
 * the row minima are shared state: the pass fills them, and the choice of splits and the
 * exploration of the space read them, so both need a completed pass over the same set. Parts have
 * lower numbers than the clades made of them, so one ascending loop finds each row it reads
 * already finished. Transfer searches borrow answer buffers from a limited pool.
 */
#include "reconcile/CladePass.h"

#include <algorithm>
#include <limits>

#include "base/memory.h"
#include "recipients/LeafRecipient.h"
#include "reconcile/FinishedCostRows.h"
#include "reconcile/OptimalSpace.h"
#include "reconcile/clade_rows.h"
#include "reconcile/row_pass.h"
#include "reconcile/tree_failures.h"
#include "reconcile/unrooted_clades.h"

CladePass::CladePass(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : settings(settings),
      index(species.index()),
      order(index),
      memoryForTables(memoryForTables),
      costs(wideCosts(settings.costs)),
      recipients(species.recipientPlan()),
      plan(species.recipientPlan())
{
    // A constant transfer cost has no extra, so extraLow stays 0 and is a true bound. When a
    // varying cost has no bound in the plan, extrasBounded stays false and searchLow returns a
    // value too low to rule out a search.
    if (!settings.transferCost.varies()) {
        extrasBounded = true;
    } else if (plan.extrasBounded) {
        extrasBounded = true;
        extraLow = plan.extraLow;
    }
    // The inverse of the post-order: if postorder begins 3, 1, then speciesRank[3] is 0 and
    // speciesRank[1] is 1. chooseSplits uses it to find a cell's place in the random sequence.
    speciesRank.resize(index.postorder.size());
    for (size_t k = 0; k < index.postorder.size(); ++k) speciesRank[index.postorder[k]] = static_cast<int>(k);
}

// Each row has a cost and a subtree cell per species node, and one scratch row is added. With 9
// clades, 5 species nodes and 4-byte ints this gives 10 * 5 * 2 * 4 = 400 bytes.
size_t CladePass::tableBytes(size_t clades, size_t speciesNodes) { return (clades + 1) * speciesNodes * 2 * sizeof(int); }

void CladePass::resolve(GeneTree& tree, int number, const RandomSequence& treeStart)
{
    // A failed pass leaves rows unfilled, so it has to return before chooseSplits reads them.
    if (!cheapestCost(tree, number)) return;
    if (!tree.rooted) linkChosenTree(tree, set, chooseSplits(treeStart));
    else if (!set.polytomies.empty()) linkResolution(set, chooseSplits(treeStart));
}

void CladePass::amalgamate(GeneTree& tree, int number, const RandomSequence& treeStart)
{
    set = cladesOf(*tree.sample);
    if (!cheapestOfSet(number)) return;
    linkChosenTree(tree, set, chooseSplits(treeStart));
    for (GeneNode* node : tree.nodes) node->resolving = false;
}

std::optional<long long> CladePass::cheapestCost(GeneTree& tree, int number)
{
    set = tree.rooted ? cladesOf(tree) : unrootedCladesOf(tree);
    return cheapestOfSet(number);
}

std::optional<long long> CladePass::cheapestOfSet(int number)
{
    const size_t needed = tableBytes(set.clades.size(), static_cast<size_t>(index.size()));
    // Tables below smallTableBytes are computed even if memoryForTables is smaller; larger ones
    // may take exactly the memory given, but no more.
    if (needed >= smallTableBytes && needed > memoryForTables) tablesDoNotFit(number, needed, memoryForTables);
    if (!computeRows(number)) return std::nullopt;
    const int* root = tables.costRow(set.root());
    return *std::min_element(root, root + index.size());
}

ReconciliationSpace CladePass::exploreSpace(const GeneTree& tree, int number)
{
    // The space takes a share of these nodes at the end, so that the nodes made for clades live as
    // long as the space that refers to them.
    auto own = std::make_shared<std::deque<GeneNode>>();
    const SpaceRows shape = rowsOfClades(set, tree.root, *own);
    // Row c of the tables belongs to clade c, so the map from clades to rows is the identity.
    std::vector<int> rowOf(set.clades.size());
    for (size_t c = 0; c < rowOf.size(); ++c) rowOf[c] = static_cast<int>(c);
    const FinishedCostRows finished(tables, rowOf, shape.gene, index, settings.costs.loss);
    ReconciliationSpace space = exploreOptimalSpace(finished, index, settings, shape, number);
    space.cladeNodes = std::move(own);
    return space;
}

bool CladePass::computeRows(int number)
{
    const int cladeCount = static_cast<int>(set.clades.size());
    const int n = index.size();
    tables.reset(cladeCount + 1, n);
    recipients.forgetRows(cladeCount + 1);
    innerRank.assign(set.clades.size(), -1);
    rowMin.assign(set.clades.size(), kUnreachableCost);
    // Buffers left from the previous set go to the pool before assign destroys them, which saves
    // allocating them again. The seats and liveAnswers are cleared along with them, since the
    // count must match the seats.
    for (KeptAnswers& kept : answers)
        if (kept.answers.keys.capacity() > 0) pool.push_back(std::move(kept.answers));
    answers.assign(set.clades.size(), KeptAnswers());
    seated.assign(set.clades.size(), false);
    liveAnswers = 0;
    // Kept answers take as much memory as a row each: at most an eighth as many as the rows.
    answerLimit = set.clades.size() / 8 + 8;
    // For 80 clades the limit is 80 / 8 + 8 = 18. A larger set before this one may have left more
    // buffers, and the surplus is freed here.
    if (pool.size() > answerLimit) pool.resize(answerLimit);
    lastReader.assign(set.clades.size(), -1);
    for (int c = 0; c < cladeCount; ++c) {
        const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
        // As c ascends, the last write for a part comes from its highest-numbered reader. A clade
        // that is in no split, such as the whole, keeps -1.
        for (int k = 0; k < clade.splitCount; ++k)
            for (int part : set.splits[static_cast<size_t>(clade.firstSplit + k)]) lastReader[static_cast<size_t>(part)] = c;
    }
    int inner = 0;
    for (int c = 0; c < cladeCount; ++c) {
        if (!set.isLeaf(c)) {
            innerRank[static_cast<size_t>(c)] = inner++;
            computeClade(c, number);
            releaseAnswersAfter(c);
            continue;
        }
        const int mapped = set.clades[static_cast<size_t>(c)].node->primaryMapping->idx;
        // Tested before the loss is narrowed to int and the row is built. On failure the later
        // clades have no rows, so the caller must not back-track.
        if (!CostTables::leafFits(mapped, index.parent, costs.loss)) return false;
        const CostRows leaf = tables.leaves.rows(0, c, mapped, index.parent, static_cast<int>(costs.loss));
        std::copy(leaf.cost, leaf.cost + n, tables.costRow(c));
        std::copy(leaf.sub, leaf.sub + n, tables.subRow(c));
        rowMin[static_cast<size_t>(c)] = *std::min_element(leaf.cost, leaf.cost + n);
    }
    return true;
}

namespace {

// Lowers the cells of a row already filled from other splits where the
// split whose parts' rows are rows1 and rows2 is cheaper, and writes its
// subtree cells anew; returns the smallest cost. With bounds (no cost
// negative), a cell whose lower bound cannot beat it is left unworked.
template <class LeftFinder, class RightFinder, class OutOfRange>
int lowerRow(const SpeciesIndex& index, const EventCostsWide c, const LeftFinder& left, const RightFinder& right,
             CostRows rows1, CostRows rows2, long long low1, long long low2, bool bounded, int* cost, int* sub,
             OutOfRange&& outOfRange)
{
    const JoinedCells<LeftFinder, RightFinder> cells{left, right, rows1, rows2, low1, low2, c};
    auto cellCost = [&](int s, int s1, int s2) -> long long {
        // The value from the earlier splits has to be read here, before fillCostRow overwrites the
        // cell with the result.
        const long long now = cost[s];
        if (bounded && cells.lowest(s) >= now) return now;
        return std::min(now, cells.below(s, s1, s2, now));
    };
    return fillCostRow(index, c.loss, cost, sub, cellCost, outOfRange);
}

}  // namespace

void CladePass::computeClade(int c, int number)
{
    const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
    const bool bounded = costs.duplication >= 0 && costs.transfer >= 0 && costs.loss >= 0;
    // No clade reads the whole's row, so splits that cannot reach its least cell may be left out;
    // its other cells can then be higher than their true cost. Any other clade needs its full row,
    // because the clades above may read it at any species node.
    const std::vector<int> splits = c == set.root() && bounded && extrasBounded && extraLow >= 0
                                        ? cheapestWholeSplits()
                                        : std::vector<int>();
    const int count = splits.empty() ? clade.splitCount : static_cast<int>(splits.size());
    // Starts at kUnreachableCost and falls with each split. The minima of the parts, read below
    // for the bounds, are already final.
    int& smallest = rowMin[static_cast<size_t>(c)];
    for (int k = 0; k < count; ++k) {
        const auto [a, b] = set.splits[static_cast<size_t>(clade.firstSplit + (splits.empty() ? k : splits[static_cast<size_t>(k)]))];
        const long long low1 = searchLow(rowMin[static_cast<size_t>(a)]), low2 = searchLow(rowMin[static_cast<size_t>(b)]);
        const int cheapest = withSearch(a, [&](const auto& left) {
            return withSearch(b, [&](const auto& right) {
                auto outOfRange = [&] { costsOutOfRange(number); };
                // The first split fills the row, which holds no valid costs of this clade yet; the
                // later ones compare with what is there. A loop that began with lowerRow would
                // compare with stale cells.
                if (k == 0)
                    return fillCheapestRow(index, order, costs, left, right, rowsOf(a), rowsOf(b), low1, low2,
                                           tables.costRow(c), tables.subRow(c), outOfRange);
                return lowerRow(index, costs, left, right, rowsOf(a), rowsOf(b), low1, low2, bounded,
                                tables.costRow(c), tables.subRow(c), outOfRange);
            });
        });
        smallest = std::min(smallest, cheapest);
    }
    recipients.rowChanged(c);
}

std::vector<int> CladePass::cheapestWholeSplits()
{
    const CladeSet::Clade& whole = set.clades[static_cast<size_t>(set.root())];
    std::vector<long long> cheapest(static_cast<size_t>(whole.splitCount));
    // Starting one below kUnreachableCost keeps a split with no reachable cell from matching best.
    long long best = kUnreachableCost - 1;
    for (int k = 0; k < whole.splitCount; ++k) {
        const auto [a, b] = set.splits[static_cast<size_t>(whole.firstSplit + k)];
        const long long low1 = searchLow(rowMin[static_cast<size_t>(a)]), low2 = searchLow(rowMin[static_cast<size_t>(b)]);
        cheapest[static_cast<size_t>(k)] = withSearch(a, [&](const auto& left) {
            return withSearch(b, [&](const auto& right) {
                return static_cast<int>(
                    cheapestJoinedCell(index, costs, left, right, rowsOf(a), rowsOf(b), low1, low2, best));
            });
        });
        // A lower best tightens the bound for the splits still to come, so earlier ones may have
        // been recorded above the final value. Results of 12, 9 and 9 leave best at 9, and the
        // second loop keeps splits 1 and 2.
        best = std::min(best, cheapest[static_cast<size_t>(k)]);
    }
    std::vector<int> splits;
    for (int k = 0; k < whole.splitCount; ++k)
        if (cheapest[static_cast<size_t>(k)] == best) splits.push_back(k);
    // None when no cell is in range: every split is then filled.
    return splits;
}

template <class Use>
int CladePass::withSearch(int c, Use&& use)
{
    const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
    // A leaf's search is answered from its species node alone, so it takes no seat and no buffer.
    if (extrasBounded && extraLow >= 0 && set.isLeaf(c)) return use(LeafRecipient(plan, clade.node->primaryMapping->idx));
    KeptAnswers& kept = answers[static_cast<size_t>(c)];
    if (!seated[static_cast<size_t>(c)]) {
        // Beyond the limit, the answers come from the cache of the last few rows.
        if (liveAnswers >= answerLimit) return withAnswersOnDemand(recipients, c, tables.costRow(c), nullptr, use);
        // The seat lasts until releaseAnswersAfter, so later searches of this clade find the same
        // answers. Calls are nested for the two parts of a split; the outer one's reference stays
        // valid because answers is not resized here.
        seated[static_cast<size_t>(c)] = true;
        ++liveAnswers;
        if (!pool.empty()) {
            kept.answers = std::move(pool.back());
            pool.pop_back();
        }
    }
    return withAnswersOnDemand(recipients, c, tables.costRow(c), &kept, use);
}

// With a row minimum of 7 and an extraLow of 2 the bound is 9; it is capped at kUnreachableCost.
// Without a bound, a quarter of the lowest number leaves room to add costs to it without overflow.
long long CladePass::searchLow(int rowMinimum) const
{
    // Nothing is known without a bound of the extra costs.
    if (!extrasBounded) return std::numeric_limits<long long>::min() / 4;
    return std::min<long long>(rowMinimum + extraLow, kUnreachableCost);
}

void CladePass::releaseAnswersAfter(int c)
{
    const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
    for (int k = 0; k < clade.splitCount; ++k)
        for (int part : set.splits[static_cast<size_t>(clade.firstSplit + k)]) {
            KeptAnswers& kept = answers[static_cast<size_t>(part)];
            // A part can occur in several splits of c; once its seat is cleared, the test skips
            // it, so liveAnswers falls only once.
            if (lastReader[static_cast<size_t>(part)] != c || !seated[static_cast<size_t>(part)]) continue;
            seated[static_cast<size_t>(part)] = false;
            --liveAnswers;
            if (kept.answers.keys.capacity() > 0) pool.push_back(std::move(kept.answers));
            kept.answers = RecipientAnswers();
            // The back-track searches these rows again after the pass, and must prepare the
            // answers anew instead of using the emptied buffer.
            kept.ready = false;
        }
}

// The tables store costs but not where they came from, so the candidates of every split are worked
// out again and compared with the cell. An unreachable cell gives no ties.
std::vector<CladePass::Tie> CladePass::cheapestOf(int c, int s)
{
    const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
    const long long cell = tables.costRow(c)[s];
    std::vector<Tie> ties;
    if (cell >= kUnreachableCost) return ties;
    for (int k = 0; k < clade.splitCount; ++k) {
        const auto [a, b] = set.splits[static_cast<size_t>(clade.firstSplit + k)];
        withSearch(a, [&](const auto& left) {
            return withSearch(b, [&](const auto& right) {
                // A transfer whose bound is above the cell cannot tie: its search is not made.
                auto moved = [&](auto child, long long rest) -> long long {
                    int recipient = -1;
                    if constexpr (decltype(child)::value == 1) {
                        const long long low = searchLow(rowMin[static_cast<size_t>(b)]);
                        // With a cell of 10, a rest of 4 and a low of 7, the transfer costs at
                        // least 11; returning low keeps its value above the cell. The same test
                        // serves the other part below.
                        return rest + low > cell ? low : right.bestOut(s, recipient);
                    } else {
                        const long long low = searchLow(rowMin[static_cast<size_t>(a)]);
                        return rest + low > cell ? low : left.bestOut(s, recipient);
                    }
                };
                offerCandidates(s, index.child0[s], index.child1[s], rowsOf(a), rowsOf(b), costs, moved,
                                [&](Candidate candidate, long long value) {
                                    if (value == cell) ties.push_back({k, candidate});
                                });
                return 0;
            });
        });
    }
    return ties;
}

int CladePass::recipientOf(int c, int s)
{
    return withSearch(c, [&](const auto& search) {
        int recipient = -1;
        search.bestOut(s, recipient);
        return recipient;
    });
}

// Needs the rows of a completed pass. Among equally cheap cells of the whole, the first species
// node is taken; random draws decide only between the ties inside a cell.
std::vector<int> CladePass::chooseSplits(const RandomSequence& treeStart)
{
    std::vector<int> chosen(set.clades.size(), 0);
    const int n = index.size();
    const int* rootRow = tables.costRow(set.root());
    // Clades to follow, with the species node each is mapped to; -1 below a
    // cell that has no mapping to follow, where every first split is taken.
    std::vector<std::pair<int, int>> open = {{set.root(), static_cast<int>(std::min_element(rootRow, rootRow + n) - rootRow)}};
    while (!open.empty()) {
        const auto [c, s] = open.back();
        open.pop_back();
        if (set.isLeaf(c)) continue;
        const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
        const std::vector<Tie> ties = s >= 0 ? cheapestOf(c, s) : std::vector<Tie>();
        if (ties.empty()) {
            const auto [a, b] = set.splits[static_cast<size_t>(clade.firstSplit)];
            open.push_back({a, -1});
            open.push_back({b, -1});
            continue;
        }
        // The cell's own place in the tree's stretch of the sequence, as a
        // pass over the clades in their order would draw.
        RandomSequence draw = treeStart;
        // With 5 species nodes, the clade of inner rank 2 at species rank 3 skips 2 * 5 + 3 = 13
        // numbers. The draw therefore depends on the cell alone, not on the order in which the
        // stack is emptied.
        draw.skip(static_cast<uint64_t>(innerRank[static_cast<size_t>(c)]) * static_cast<uint64_t>(n) +
                  static_cast<uint64_t>(speciesRank[static_cast<size_t>(s)]));
        const Tie tie = ties[static_cast<size_t>(draw.next()) % ties.size()];
        // The split is stored relative to the clade's firstSplit, as the linking functions expect;
        // clades not reached keep 0.
        chosen[static_cast<size_t>(c)] = tie.split;
        const std::array<int, 2> parts = set.splits[static_cast<size_t>(clade.firstSplit + tie.split)];
        // The candidate only names the kind of event. The first function finds the node a part is
        // mapped to within the subtree of x, the second the recipient of a transferred part,
        // searched again from the donor s.
        const CellEvent event = cellEvent(
            tie.candidate, s, index.child0[s], index.child1[s],
            [&](int k, int x) {
                const int part = parts[static_cast<size_t>(k)];
                return cheapestBelow(index, tables.costRow(part), tables.subRow(part), costs.loss, x);
            },
            // clang 14 cannot capture a structured binding by name.
            [&, donor = s](int k) { return recipientOf(parts[static_cast<size_t>(k)], donor); });
        open.push_back({parts[0], event.leftMapping});
        open.push_back({parts[1], event.rightMapping});
    }
    return chosen;
}

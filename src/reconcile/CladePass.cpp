#include "reconcile/CladePass.h"

#include <algorithm>
#include <limits>

#include "base/memory.h"
#include "reconcile/row_pass.h"
#include "reconcile/tree_failures.h"
#include "reconcile/unrooted_clades.h"

CladePass::CladePass(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : index(species.index()),
      order(index),
      memoryForTables(memoryForTables),
      costs(wideCosts(settings.costs)),
      recipients(species.recipientPlan())
{
    speciesRank.resize(index.postorder.size());
    for (size_t k = 0; k < index.postorder.size(); ++k) speciesRank[index.postorder[k]] = static_cast<int>(k);
}

size_t CladePass::tableBytes(size_t clades, size_t speciesNodes) { return (clades + 1) * speciesNodes * 2 * sizeof(int); }

void CladePass::resolve(GeneTree& tree, int number, const RandomSequence& treeStart)
{
    if (!cheapestCost(tree, number)) return;
    if (!tree.rooted) linkChosenTree(tree, set, chooseSplits(treeStart));
    else if (!set.polytomies.empty()) linkResolution(set, chooseSplits(treeStart));
}

std::optional<long long> CladePass::cheapestCost(GeneTree& tree, int number)
{
    set = tree.rooted ? cladesOf(tree) : unrootedCladesOf(tree);
    const size_t needed = tableBytes(set.clades.size(), static_cast<size_t>(index.size()));
    if (needed >= smallTableBytes && needed > memoryForTables) tablesDoNotFit(number, needed, memoryForTables);
    if (!computeRows(number)) return std::nullopt;
    const int* root = tables.costRow(set.root());
    return *std::min_element(root, root + index.size());
}

bool CladePass::computeRows(int number)
{
    const int cladeCount = static_cast<int>(set.clades.size());
    const int n = index.size();
    tables.reset(cladeCount + 1, n);
    recipients.forgetRows(cladeCount + 1);
    innerRank.assign(set.clades.size(), -1);
    int inner = 0;
    for (int c = 0; c < cladeCount; ++c) {
        if (!set.isLeaf(c)) {
            innerRank[static_cast<size_t>(c)] = inner++;
            computeClade(c, number);
            continue;
        }
        const int mapped = set.clades[static_cast<size_t>(c)].node->primaryMapping->idx;
        if (!CostTables::leafFits(mapped, index.parent, costs.loss)) return false;
        const CostRows leaf = tables.leafRows(0, c, mapped, index.parent, static_cast<int>(costs.loss));
        std::copy(leaf.cost, leaf.cost + n, tables.costRow(c));
        std::copy(leaf.sub, leaf.sub + n, tables.subRow(c));
    }
    return true;
}

void CladePass::computeClade(int c, int number)
{
    const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
    const int n = index.size();
    const int scratch = static_cast<int>(set.clades.size());
    // No bound of the transfers: every search is made.
    const long long unbounded = std::numeric_limits<long long>::min() / 4;
    for (int k = 0; k < clade.splitCount; ++k) {
        const auto [a, b] = set.splits[static_cast<size_t>(clade.firstSplit + k)];
        const int target = k == 0 ? c : scratch;
        const RecipientAnswers& left = recipients.answersFor(a, tables.costRow(a));
        const RecipientAnswers& right = recipients.answersFor(b, tables.costRow(b));
        fillCheapestRow(index, order, costs, left, right, rowsOf(a), rowsOf(b), unbounded, unbounded, tables.costRow(target),
                        tables.subRow(target), [&] { costsOutOfRange(number); });
        if (k == 0) continue;
        // A subtree cell is the cheapest of cost cells below, so the cheapest
        // over the splits of both rows is that of the cheapest cost cells.
        int* cost = tables.costRow(c);
        int* sub = tables.subRow(c);
        const int* scratchCost = tables.costRow(scratch);
        const int* scratchSub = tables.subRow(scratch);
        for (int s = 0; s < n; ++s) {
            cost[s] = std::min(cost[s], scratchCost[s]);
            sub[s] = std::min(sub[s], scratchSub[s]);
        }
    }
    recipients.rowChanged(c);
}

std::vector<CladePass::Tie> CladePass::cheapestOf(int c, int s)
{
    const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
    const long long cell = tables.costRow(c)[s];
    std::vector<Tie> ties;
    if (cell >= kUnreachableCost) return ties;
    for (int k = 0; k < clade.splitCount; ++k) {
        const auto [a, b] = set.splits[static_cast<size_t>(clade.firstSplit + k)];
        const int children[2] = {a, b};
        auto moved = [&](auto child, long long) -> long long {
            int recipient = -1;
            const int x = children[decltype(child)::value];
            return recipients.answersFor(x, tables.costRow(x)).bestOut(s, recipient);
        };
        offerCandidates(s, index.child0[s], index.child1[s], rowsOf(a), rowsOf(b), costs, moved,
                        [&](Candidate candidate, long long value) {
                            if (value == cell) ties.push_back({k, candidate});
                        });
    }
    return ties;
}

int CladePass::recipientOf(int c, int s)
{
    int recipient = -1;
    recipients.answersFor(c, tables.costRow(c)).bestOut(s, recipient);
    return recipient;
}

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
        draw.skip(static_cast<uint64_t>(innerRank[static_cast<size_t>(c)]) * static_cast<uint64_t>(n) +
                  static_cast<uint64_t>(speciesRank[static_cast<size_t>(s)]));
        const Tie tie = ties[static_cast<size_t>(draw.next()) % ties.size()];
        chosen[static_cast<size_t>(c)] = tie.split;
        const std::array<int, 2> parts = set.splits[static_cast<size_t>(clade.firstSplit + tie.split)];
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

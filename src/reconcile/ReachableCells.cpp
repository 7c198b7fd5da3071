/*
 * Builds the sets in one post-order walk: a leaf's is the path from its species to the root, an
 * inner node's the merge of its children's sets. Kept sets lie end to end in pool and are found by
 * idx through first and counts. A set that is too large or past the budget is dropped, and then
 * the node's ancestors get none either, since a join needs both children's.
 */
#include "reconcile/ReachableCells.h"

#include <algorithm>
#include <cstdint>

#include "base/traversal.h"

void ReachableCells::build(GeneTree& tree, Use chosen, size_t maxCells)
{
    use = chosen;
    pool.clear();
    first.clear();
    counts.clear();
    if (use == Use::Never) return;
    const int n = index.size();
    // With 40 species nodes a measured set may hold 9 cells but not 10; under Always, n + 1 lets
    // even a set of every node through.
    limit = use == Use::Always ? n + 1 : n / sparseShare;
    // The sets take at most an eighth of the cells of the inner nodes' rows.
    budget = std::min(maxCells, use == Use::Always ? SIZE_MAX : tree.nodes.size() / 2 * static_cast<size_t>(n) / 8);
    first.assign(tree.nodes.size(), 0);
    counts.assign(tree.nodes.size(), -1);
    forEachPostOrder(tree.root, [&](GeneNode* node) { keep(node); });
}

void ReachableCells::rebuild(GeneTree& tree, const std::vector<char>& changed)
{
    if (use == Use::Never) return;
    // The sets of the changed nodes are made anew after those of their children.
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (!changed[static_cast<size_t>(node->idx)]) return;
        // Cleared first, because keep may return without storing and the former set would still be
        // read. Its old cells stay in pool and count against the budget.
        counts[static_cast<size_t>(node->idx)] = -1;
        keep(node);
    });
}

void ReachableCells::keep(GeneNode* node)
{
    const size_t g = static_cast<size_t>(node->idx);
    ReachList set;
    if (node->isLeaf()) {
        // The species and its ancestors, children first.
        joined.clear();
        for (int s = node->primaryMapping->idx; s >= 0 && static_cast<int>(joined.size()) < limit; s = index.parent[s])
            joined.push_back(s);
        if (static_cast<int>(joined.size()) < limit) set = {joined.data(), static_cast<int>(joined.size())};
    } else {
        set = join(of(node->child(0)->idx), of(node->child(1)->idx), joined);
    }
    if (!set.sparse() || pool.size() + static_cast<size_t>(set.count) > budget) return;
    first[g] = pool.size();
    counts[g] = set.count;
    // The cells lie in joined, not in pool, so they stay valid if pool moves as it grows.
    pool.insert(pool.end(), set.cells, set.cells + set.count);
}

void ReachableCells::release()
{
    use = Use::Never;
    for (std::vector<int>* list : {&pool, &counts, &joined}) std::vector<int>().swap(*list);
    std::vector<size_t>().swap(first);
}

ReachList ReachableCells::join(ReachList a, ReachList b, std::vector<int>& out) const
{
    if (!a.sparse() || !b.sparse() || std::max(a.count, b.count) >= limit) return {};
    out.clear();
    int i = 0, j = 0;
    while (i < a.count || j < b.count) {
        if (static_cast<int>(out.size()) >= limit) return {};
        if (j == b.count || (i < a.count && speciesRank[a.cells[i]] < speciesRank[b.cells[j]])) {
            out.push_back(a.cells[i++]);
        } else {
            // A species in both sets is written once: ranks 1, 4 and 2, 4 give 1, 2, 4.
            if (i < a.count && a.cells[i] == b.cells[j]) ++i;
            out.push_back(b.cells[j++]);
        }
    }
    if (static_cast<int>(out.size()) >= limit) return {};
    return {out.data(), static_cast<int>(out.size())};
}

#include "reconcile/CheckpointPlan.h"

#include <algorithm>
#include <bit>

#include "base/traversal.h"

namespace {

// The rows that wait for their parent while the pass goes heavy child
// first: one per light step down from the root, the two children and the
// row being written.
int waitingRows(size_t nodes) { return std::bit_width(nodes) + 2; }

// Marks in kept the nodes that keep their row when regions stay below
// limit; the root keeps its own, which the back-track starts from. Returns
// how many keep it.
int keptBelowLimit(GeneTree& tree, const std::vector<GeneNode*>& inner, int limit, std::vector<char>& kept)
{
    std::vector<int> region(tree.nodes.size(), 0);  // forgotten nodes below and with each node
    kept.assign(tree.nodes.size(), 0);
    int count = 0;
    for (GeneNode* node : inner) {
        int size = 1;
        for (int k = 0; k < 2; ++k) {
            const int c = node->child(k)->idx;
            if (!kept[c]) size += region[c];
        }
        if (size >= limit || node == tree.root) {
            kept[node->idx] = 1;
            ++count;
        } else {
            region[node->idx] = size;
        }
    }
    return count;
}

// Rows held at once with regions below limit and kept rows kept: the kept
// rows, and the larger of the rows waiting in the pass and of two regions,
// which the back-track computes together below one kept node.
int rowsHeld(int kept, int limit, size_t nodes) { return kept + std::max(waitingRows(nodes), 2 * (limit - 1)); }

}  // namespace

std::vector<GeneNode*> heavyFirstPostOrder(GeneTree& tree)
{
    std::vector<int> size(tree.nodes.size(), 1);
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (!node->isLeaf()) size[node->idx] = 1 + size[node->child(0)->idx] + size[node->child(1)->idx];
    });
    std::vector<GeneNode*> order;
    // Pre-order, heavy child last, reversed: the heavy child's subtree comes
    // first in post-order.
    std::vector<GeneNode*> stack{tree.root};
    while (!stack.empty()) {
        GeneNode* node = stack.back();
        stack.pop_back();
        if (node->isLeaf()) continue;
        order.push_back(node);
        GeneNode* light = node->child(0);
        GeneNode* heavy = node->child(1);
        if (size[light->idx] > size[heavy->idx]) std::swap(light, heavy);
        stack.push_back(heavy);
        stack.push_back(light);
    }
    std::reverse(order.begin(), order.end());
    return order;
}

std::optional<CheckpointPlan> planCheckpoints(GeneTree& tree, int rowsThatFit)
{
    const std::vector<GeneNode*> inner = heavyFirstPostOrder(tree);
    const size_t nodes = tree.nodes.size();
    CheckpointPlan plan;
    // A smaller limit leaves more room for rows kept first come.
    for (int limit = 2; 2 * (limit - 1) <= rowsThatFit && limit <= static_cast<int>(inner.size()) + 1; ++limit) {
        const int kept = keptBelowLimit(tree, inner, limit, plan.kept);
        const int held = rowsHeld(kept, limit, nodes);
        if (held > rowsThatFit) continue;
        plan.extraRows = rowsThatFit - held;
        plan.rows = rowsThatFit;
        return plan;
    }
    return std::nullopt;
}

int leastCheckpointRows(GeneTree& tree)
{
    const std::vector<GeneNode*> inner = heavyFirstPostOrder(tree);
    const size_t nodes = tree.nodes.size();
    std::vector<char> kept;
    int least = rowsHeld(static_cast<int>(inner.size()), 1, nodes);
    // Beyond the limit at which two regions alone hold the least, no plan holds less.
    for (int limit = 2; 2 * (limit - 1) < least && limit <= static_cast<int>(inner.size()) + 1; ++limit)
        least = std::min(least, rowsHeld(keptBelowLimit(tree, inner, limit, kept), limit, nodes));
    return least;
}

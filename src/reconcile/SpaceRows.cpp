/*
 * Flattens one binary gene tree into rows numbered by node idx: a pre-order walk fills the splits
 * and the downward order, a post-order walk the upward one.
 */
#include "reconcile/SpaceRows.h"

#include "base/traversal.h"

SpaceRows rowsOfTree(const GeneTree& tree)
{
    SpaceRows rows;
    const size_t n = tree.nodes.size();
    rows.gene.assign(n, nullptr);
    rows.firstSplit.assign(n, 0);
    rows.splitCount.assign(n, 0);
    rows.root = tree.root->idx;
    forEachPreOrder(tree.root, [&](GeneNode* node) {
        const size_t r = static_cast<size_t>(node->idx);
        rows.gene[r] = node;
        rows.downward.push_back(node->idx);
        // A leaf keeps the split count of 0 by which isLeaf knows it.
        if (node->isLeaf()) return;
        rows.firstSplit[r] = static_cast<int>(rows.splits.size());
        rows.splitCount[r] = 1;
        rows.splits.push_back({node->child(0)->idx, node->child(1)->idx});
    });
    forEachPostOrder(tree.root, [&](GeneNode* node) { rows.upward.push_back(node->idx); });
    return rows;
}

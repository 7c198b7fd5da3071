/*
 * Recovers the many-child nodes of the input from a binary tree in which the nodes added to split
 * them are marked as resolving. polytomyAt gathers one such node by walking through the marked
 * nodes below it, and the other functions build on it. Clearing the marks, as keepRandomAbove
 * does, turns a random resolution into ordinary tree structure for all later calls.
 */
#include "tree/polytomies.h"

#include <algorithm>

#include "base/Failure.h"
#include "base/traversal.h"

Polytomy polytomyAt(GeneNode* node)
{
    Polytomy polytomy{node, {}, {}};
    // Only marked nodes are walked through. For children a, b, c held as a made node over a and b
    // beside c, the walk collects c, b, a and the made node; sorting then gives a, b, c. Null
    // entries come from leaves and single-child nodes.
    std::vector<GeneNode*> open = {node->child(0), node->child(1)};
    while (!open.empty()) {
        GeneNode* child = open.back();
        open.pop_back();
        if (!child) continue;
        if (!child->resolving) {
            polytomy.children.push_back(child);
            continue;
        }
        polytomy.made.push_back(child);
        open.push_back(child->child(0));
        open.push_back(child->child(1));
    }
    // A tree's nodes lie in one block in record order, so addresses give the
    // input's order of the children, whatever the resolution drawn.
    std::sort(polytomy.children.begin(), polytomy.children.end());
    std::sort(polytomy.made.begin(), polytomy.made.end());
    return polytomy;
}

bool hasPolytomies(const GeneTree& tree)
{
    return std::any_of(tree.nodes.begin(), tree.nodes.end(), [](const GeneNode* node) { return node->resolving; });
}

bool needsResolving(const GeneTree& tree)
{
    if (!hasPolytomies(tree)) return false;
    if (tree.rooted) return true;
    return std::any_of(tree.nodes.begin(), tree.nodes.end(), [&](GeneNode* node) {
        // Made nodes are counted as part of the polytomy above them, so they are not judged on
        // their own.
        if (node->isLeaf() || node->resolving) return false;
        return polytomyAt(node).children.size() > (node == tree.root ? 3u : 2u);
    });
}

namespace {

GeneNode* outerLeaf(GeneNode* node, int side)
{
    while (!node->isLeaf()) node = node->child(side) ? node->child(side) : node->child(1 - side);
    return node;
}

}  // namespace

void keepRandomAbove(GeneTree& tree, int limit, const std::string& prefix)
{
    if (!hasPolytomies(tree)) return;
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (node->isLeaf() || node->resolving) return;
        Polytomy polytomy = polytomyAt(node);
        // A polytomy of exactly limit children is still left to be resolved.
        if (static_cast<int>(polytomy.children.size()) <= limit) return;
        // The links stay as they are; without the marks polytomyAt now sees plain binary nodes.
        // The post-order has passed these nodes already, so they are not examined again as nodes
        // of their own.
        for (GeneNode* made : polytomy.made) made->resolving = false;
        warn(prefix + "node of " + std::to_string(polytomy.children.size()) + " children from leaf " +
             outerLeaf(polytomy.children.front(), 0)->name() + " to leaf " +
             outerLeaf(polytomy.children.back(), 1)->name() + " is resolved at random: more than the polytomy limit of " +
             std::to_string(limit));
    });
}

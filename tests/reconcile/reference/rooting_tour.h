// The cheapest rooting of an unrooted gene tree as the reference engine
// finds it: one tour evaluates every edge as the root by recomputing two
// rows per edge from the rows of the first pass, and leaves every row as it
// found it. Its rows fix the number of draws of an unrooted tree.
#pragma once

#include "base/Failure.h"
#include "base/traversal.h"
#include "tree/GeneTree.h"

namespace rooting_detail {

// For a node p other than the root: the node above it when the tree is seen
// as unrooted (its parent, or its sibling when the parent is the root).
inline GeneNode* upperNeighbour(GeneNode* p, GeneNode* root)
{
    GeneNode* above = p->parent();
    if (above != root) return above;
    return above->child(0) == p ? above->child(1) : above->child(0);
}

inline GeneNode* sibling(GeneNode* v)
{
    GeneNode* p = v->parent();
    return p->child(0) == v ? p->child(1) : p->child(0);
}

[[noreturn]] inline void tourError() { failOnStdout("ERROR in Euler Tour!!"); }

}  // namespace rooting_detail

// The node above whose edge the first cheapest rooting lies, in the tour's
// order: the input rooting (the root itself, at rootCost), then the nodes
// below the root's children in pre-order. recompute(w, a, b) rewrites the
// row of w from the rows of a and b; rootCost() is the cheapest cell of the
// root's row. When cheapestCount is given, it receives the number of edges
// whose rooting reaches the cheapest cost.
template <class Recompute, class RootCost>
GeneNode* cheapestRootingEdge(GeneNode* root, int inputRootingCost, Recompute&& recompute,
                                    RootCost&& rootCost, int* cheapestCount = nullptr)
{
    using rooting_detail::sibling;
    using rooting_detail::tourError;
    GeneNode* best = root;
    int bestCost = inputRootingCost;
    int ties = 1;
    // Rows below v hold their own subtrees again; the root row is placed on
    // the edge above v.
    auto restore = [&](GeneNode* node) {
        recompute(node, node->child(0), node->child(1));
        GeneNode* p = node->parent();
        if (p == root) {
            if (p->child(0) == node) recompute(root, node, sibling(node));
            else if (p->child(1) == node) recompute(root, sibling(node), node);
            else tourError();
        } else {
            if (p->child(0) == node) recompute(root, node, p);
            else if (p->child(1) == node) recompute(root, p, node);
            else tourError();
        }
    };
    auto evaluate = [&](GeneNode* node) {
        GeneNode* p = node->parent();
        if (node == root || p == root) return;
        GeneNode* s = sibling(node);
        GeneNode* u = rooting_detail::upperNeighbour(p, root);
        if (p->child(0) == node) {
            recompute(p, s, u);
            recompute(root, node, p);
        } else if (p->child(1) == node) {
            recompute(p, u, s);
            recompute(root, p, node);
        } else {
            tourError();
        }
        const int cost = rootCost();
        if (cost < bestCost) {
            bestCost = cost;
            best = node;
            ties = 1;
        } else if (cost == bestCost) {
            ++ties;
        }
    };

    // Rows are restored once the walk is back from a child of an inner node.
    auto restoreInner = [&](GeneNode* node) {
        if (node != root && !node->isLeaf()) restore(node);
    };
    walkTree(root, evaluate, restoreInner, restoreInner);
    if (cheapestCount) *cheapestCount = ties;
    return best;
}

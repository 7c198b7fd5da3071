// A gene tree of the input, held rooted; an unrooted one's root is only
// provisional and is moved by reroot.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "io/ParsedTree.h"
#include "tree/GeneNode.h"
#include "tree/Tree.h"

struct GeneSample;

class GeneTree : public Tree<GeneNode> {
public:
    GeneTree() = default;
    explicit GeneTree(ParsedTree&& parsed);

    // Moves the root onto the edge above x. The root node stays the root and
    // every other node keeps its side below the root; only links change.
    void reroot(GeneNode* x);

    // The subtree of top in Newick notation as the report writes it: an
    // inner node's label follows "m" and its idx + 1. Without the closing ";".
    void writeReportNewick(std::ostream& os, const GeneNode* top) const;

    // Links the nodes into the binary tree whose post-order (child 0's
    // subtree, child 1's, the node) is the nodes at the positions order
    // gives: the tree a resolution or an amalgamation linked them into,
    // told by the order alone. False, with nothing changed, when order is
    // not such a post-order of every node once, the leaves staying leaves
    // and the root last.
    bool linkInPostOrder(const std::vector<int>& order);

    // Sets leftLeaf and rightLeaf of every node: the leftmost and the
    // rightmost leaf of its subtree, by which the report names inner nodes.
    void markOuterLeaves();

    bool rooted = true;  // false when the input marked the tree "[&U]"
    std::string family;  // the family's name in a families run; empty otherwise
    // The inner branches contracted for their weak support before the
    // resolution; none when no contraction was asked or the tree has no
    // support values to judge.
    std::optional<int> collapsedBranches;
    // Why the tree is not reconciled, once a run that keeps going found a
    // failure in it; empty for a tree that is.
    std::string skipReason;
    bool skipped() const { return !skipReason.empty(); }
    // Of a run that amalgamates samples of gene trees: the sample this tree
    // is the first of (GeneSample.h); null otherwise.
    std::shared_ptr<const GeneSample> sample;
};

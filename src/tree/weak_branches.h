// The inner branches of a gene tree and their support values, and the
// contraction of those too weakly supported to trust: a contracted branch's
// node becomes one made to resolve a polytomy, so that the optimal
// resolution places it anew with the rest of the polytomy it opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tree/GeneNode.h"
#include "tree/GeneTree.h"

// The number a support value stands for: "95" and "0.95" as written, the
// first of several joined by "/" (95 for "95/100").
double supportNumber(const std::string& support);

// An inner branch of the tree (one whose contraction joins two inner nodes):
// the node below it, or, for the edge an unrooted tree's root lies on, both
// children of the root, whose supports are then those of one edge.
struct InnerBranch {
    std::vector<GeneNode*> nodes;
    std::optional<double> support;  // the least one written on the branch; none when none is
};

// The inner branches in the order of the tree's nodes. Nodes made to resolve
// a polytomy have no branch of the input above them.
std::vector<InnerBranch> innerBranches(const GeneTree& tree);

// Contracts the inner branches whose support is below threshold and returns
// them. A tree with inner branches none of which carries a support value is
// left as it is, with a warning after prefix, and gives none.
std::optional<std::vector<InnerBranch>> contractWeakBranches(GeneTree& tree, double threshold,
                                                             const std::string& prefix);

// The contracted branches whose nodes still wait for the resolution (the
// limit of the polytomies may have given some back to the input's shape):
// their number. Their support values and lengths are dropped, since the
// resolution places the nodes as new ones.
int settleContracted(const std::vector<InnerBranch>& branches);

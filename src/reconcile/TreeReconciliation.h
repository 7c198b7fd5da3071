// The reconciliation of one gene tree as the back-track follows it, for the
// report and for the machine-readable outputs.
#pragma once

#include <optional>
#include <vector>

#include "reconcile/ReconciledNode.h"
#include "reconcile/ReconciliationSpace.h"
#include "tree/GeneTree.h"

struct TreeReconciliation {
    int number = 0;                 // the gene tree's number, from 1 in input order
    bool optimallyRooted = false;   // an unrooted input tree, rooted on its cheapest edge
    GeneTree* tree = nullptr;
    std::vector<ReconciledNode> nodes;  // post-order: child 0's subtree, child 1's, the node
    long long cost = 0;
    int duplications = 0, transfers = 0, losses = 0;
    long long reportedLosses = 0;  // the loss figure of the report's cost line
    int optimalRoots = 0;  // for an optimally rooted tree: the edges whose rooting costs the minimum
    // For an optimally rooted tree: the node (its position in the tree's
    // nodes) whose edge to its parent the root was moved onto; -1 otherwise.
    int rootedAbove = -1;
    std::optional<ReconciliationSpace> space;  // when the run explores it
};

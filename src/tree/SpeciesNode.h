// A node of the species tree. Every species node has a name: the tree gives
// one to each node the text leaves unnamed.
#pragma once

#include <cstdint>

#include "tree/TreeNode.h"

class SpeciesNode : public TreeNode<SpeciesNode> {
public:
    int idx = 0;              // position in the tree's nodes
    int depth = 0;            // 1 at the root
    double rootDistance = 0;  // branch lengths summed from the top of the root's edge

    // In-order numbers: a is an ancestor of b (or b itself) exactly when
    // a.firstNo <= b.inorderNo <= a.lastNo.
    uint32_t inorderNo = 0;
    uint32_t firstNo = 0;  // smallest inorderNo of the subtree
    uint32_t lastNo = 0;   // largest inorderNo of the subtree
};

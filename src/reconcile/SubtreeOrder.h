// The inner species nodes in an order that visits every node after its
// children, grouped by height (the edges down to the deepest leaf below): a
// node depends on none of the nodes of its own height, so a loop over them
// carries no chain of cells from one to the next as the post-order does,
// where each inner node follows its child 1.
#pragma once

#include <vector>

#include "recipients/SpeciesIndex.h"

struct SubtreeOrder {
    explicit SubtreeOrder(const SpeciesIndex& index);

    // By position in the order: the node and its two children.
    std::vector<int> node, child0, child1;
};

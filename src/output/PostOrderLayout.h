// Navigation in a reconciliation's nodes without the gene tree's links:
// in post-order the subtree of the node at position i fills positions
// start(i) to i, child 1 is at i - 1 and child 0 just before child 1's subtree.
#pragma once

#include <vector>

#include "reconcile/TreeReconciliation.h"

class PostOrderLayout {
public:
    void assign(const std::vector<ReconciledNode>& nodes)
    {
        starts.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            starts[i] = nodes[i].event == LeafEvent ? static_cast<int>(i) : starts[child(static_cast<int>(i), 0)];
    }

    int start(int i) const { return starts[i]; }
    int child(int i, int side) const { return side == 1 ? i - 1 : starts[i - 1] - 1; }

private:
    std::vector<int> starts;
};

/*
 * Lists the inner species nodes by rising height, computed in one pass over the post-order.
 */
#include "reconcile/SubtreeOrder.h"

#include <algorithm>

SubtreeOrder::SubtreeOrder(const SpeciesIndex& index)
{
    std::vector<int> height(static_cast<size_t>(index.size()), 0);
    std::vector<int> inner;
    for (const int s : index.postorder) {
        if (index.isLeaf(s)) continue;
        // Post-order has both children's heights ready: over a leaf (0) and a node of height 1,
        // this gives 2.
        height[s] = 1 + std::max(height[index.child0[s]], height[index.child1[s]]);
        inner.push_back(s);
    }
    std::stable_sort(inner.begin(), inner.end(), [&](int a, int b) { return height[a] < height[b]; });
    for (const int s : inner) {
        node.push_back(s);
        child0.push_back(index.child0[s]);
        child1.push_back(index.child1[s]);
    }
}

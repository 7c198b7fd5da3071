#include "output/svg/SvgLayout.h"

#include <algorithm>

namespace {

constexpr double kLeft = 20;
constexpr double kTreeWidth = 1000;
constexpr double kMinWidth = 960;
constexpr double kBottom = 20;
// Beyond this many leaves, rows are too close for labels of every branch.
constexpr int kCrowded = 80;

// The nodes each before its subtree, child 0's subtree before child 1's;
// an explicit stack, since a species tree may be very deep.
std::vector<int> preorder(const OutputSpecies& species)
{
    std::vector<int> order, stack{species.root};
    order.reserve(static_cast<size_t>(species.size()));
    while (!stack.empty()) {
        const int s = stack.back();
        stack.pop_back();
        order.push_back(s);
        if (species.isLeaf(s)) continue;
        stack.push_back(species.child1[s]);
        stack.push_back(species.child0[s]);
    }
    return order;
}

}  // namespace

SvgLayout::SvgLayout(const OutputSpecies& species, double top)
{
    const int n = species.size();
    const std::vector<int> order = preorder(species);
    std::vector<int> depth(n, 0);
    int maxDepth = 0;
    size_t longestName = 1;
    for (const int s : order) {
        if (species.parent[s] >= 0) depth[s] = depth[species.parent[s]] + 1;
        maxDepth = std::max(maxDepth, depth[s]);
        if (species.isLeaf(s)) {
            ++leaves;
            longestName = std::max(longestName, species.names[s].size());
        }
    }
    row = std::clamp(780.0 / leaves, 7.0, 28.0);
    font = std::min(12.0, row * 0.85);
    lineWidth = std::clamp(row * 0.12, 1.0, 2.5);
    crowded = leaves > kCrowded;

    const double step = kTreeWidth / (maxDepth + 1);
    x.assign(n, 0);
    y.assign(n, 0);
    start.assign(n, kLeft);
    int leafRow = 0;
    for (const int s : order) {
        x[s] = kLeft + step * (depth[s] + 1);
        if (species.parent[s] >= 0) start[s] = x[species.parent[s]];
        if (species.isLeaf(s)) y[s] = top + row * (0.5 + leafRow++);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (!species.isLeaf(*it)) y[*it] = (y[species.child0[*it]] + y[species.child1[*it]]) / 2;

    const double nameWidth = static_cast<double>(longestName) * font * 0.62;
    width = std::max(kMinWidth, kLeft + step * (maxDepth + 1) + 8 + nameWidth + kLeft);
    height = top + row * leaves + kBottom;
}

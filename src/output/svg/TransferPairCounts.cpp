#include "output/svg/TransferPairCounts.h"

#include <algorithm>

void TransferPairCounts::add(const TreeReconciliation& tree)
{
    for (const ReconciledNode& node : tree.nodes)
        if (node.event == TransferEvent) ++counts[{node.species, node.recipient}];
}

std::vector<TransferPair> TransferPairCounts::top(size_t limit) const
{
    std::vector<TransferPair> pairs;
    pairs.reserve(counts.size());
    for (const auto& [key, count] : counts) pairs.push_back({key.first, key.second, count});
    // The map's order is that of the positions, so a stable sort by count keeps it for ties.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const TransferPair& a, const TransferPair& b) { return a.count > b.count; });
    if (pairs.size() > limit) pairs.resize(limit);
    return pairs;
}

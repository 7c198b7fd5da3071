#include "reconcile/CostTables.h"

#include <algorithm>

void CostTables::reset(int geneNodes, int speciesNodes)
{
    m = geneNodes;
    n = speciesNodes;
    const size_t cells = static_cast<size_t>(m) * static_cast<size_t>(n);
    costTable.assign(cells, INFCOST);
    subtreeCostTable.assign(cells, INFCOST);
    subtreeNodeTable.assign(cells, -1);
    receiverTable.assign(cells, -1);
    eventTable.assign(cells, NotComputed);
}

bool CostTables::seedLeaf(int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    costTable[at(leaf, mapped)] = 0;
    long long losses = 0;
    for (int x = mapped; x >= 0; x = speciesParent[x], losses += lossCost) {
        if (losses < -INFCOST) return false;
        // Lost lineages that cost INFCOST or more make the mapping unreachable.
        subtreeCostTable[at(leaf, x)] = static_cast<int>(std::min<long long>(losses, INFCOST));
        subtreeNodeTable[at(leaf, x)] = mapped;
    }
    return true;
}

void CostTables::releaseLarge()
{
    constexpr size_t largeBytes = size_t(64) << 20;
    if (bytesFor(static_cast<size_t>(m), static_cast<size_t>(n)) < largeBytes) return;
    std::vector<int>().swap(costTable);
    std::vector<int>().swap(subtreeCostTable);
    std::vector<int>().swap(subtreeNodeTable);
    std::vector<int>().swap(receiverTable);
    std::vector<uint8_t>().swap(eventTable);
}

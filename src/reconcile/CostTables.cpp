#include "reconcile/CostTables.h"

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

void CostTables::seedLeaf(int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    costTable[at(leaf, mapped)] = 0;
    int steps = 0;
    for (int x = mapped; x >= 0; x = speciesParent[x], ++steps) {
        subtreeCostTable[at(leaf, x)] = steps * lossCost;
        subtreeNodeTable[at(leaf, x)] = mapped;
    }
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

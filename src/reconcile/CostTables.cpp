#include "reconcile/CostTables.h"

#include <algorithm>

namespace {

// Tables of this size and more are given back after their tree.
constexpr size_t largeBytes = size_t(64) << 20;

// Gives table cells cells. A table that has to grow gets room for twice its
// former size, though not beyond the size at which tables are given back: a
// run whose trees grow one after another would otherwise get (and have the
// system clear) fresh memory for nearly every tree.
template <class T>
void fit(std::vector<T>& table, size_t cells)
{
    if (table.capacity() < cells) {
        const size_t kept = largeBytes / CostTables::bytesFor(1, 1);
        const size_t room = cells >= kept ? cells : std::min(std::max(cells, 2 * table.capacity()), kept);
        std::vector<T> grown;
        grown.reserve(room);
        table.swap(grown);
    }
    table.resize(cells);
}

}  // namespace

void CostTables::reset(int geneNodes, int speciesNodes)
{
    m = geneNodes;
    n = speciesNodes;
    const size_t cells = static_cast<size_t>(m) * static_cast<size_t>(n);
    fit(costTable, cells);
    fit(subtreeCostTable, cells);
    fit(subtreeNodeTable, cells);
    fit(eventTable, cells);
    fit(receiverTable, cells);
    std::fill(receiverTable.begin(), receiverTable.end(), -1);
}

bool CostTables::seedLeaf(int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    std::fill_n(costTable.begin() + at(leaf, 0), n, INFCOST);
    std::fill_n(subtreeCostTable.begin() + at(leaf, 0), n, INFCOST);
    std::fill_n(subtreeNodeTable.begin() + at(leaf, 0), n, -1);
    std::fill_n(eventTable.begin() + at(leaf, 0), n, NotComputed);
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
    if (bytesFor(static_cast<size_t>(m), static_cast<size_t>(n)) >= largeBytes) releaseAll();
}

void CostTables::releaseAll()
{
    std::vector<int>().swap(costTable);
    std::vector<int>().swap(subtreeCostTable);
    std::vector<int>().swap(subtreeNodeTable);
    std::vector<int>().swap(receiverTable);
    std::vector<uint8_t>().swap(eventTable);
}

#include "reconcile/CostTables.h"

#include <algorithm>

namespace {

// Gives table cells cells. A table that has to grow gets room for twice its
// former size, though not beyond the size at which tables are given back: a
// run whose trees grow one after another would otherwise get (and have the
// system clear) fresh memory for nearly every tree.
template <class T>
void fit(Table<T>& table, size_t cells)
{
    if (table.capacity() < cells) {
        const size_t kept = CostTables::largeBytes / (2 * sizeof(int));
        const size_t room = cells >= kept ? cells : std::min(std::max(cells, 2 * table.capacity()), kept);
        Table<T> grown;
        grown.reserve(room);
        table.swap(grown);
    }
    table.resize(cells);
}

}  // namespace

void CostTables::reset(int innerRows, int speciesNodes)
{
    rows = innerRows;
    n = speciesNodes;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(n);
    fit(costTable, cells);
    fit(subtreeCostTable, cells);
    for (LeafSlot& slot : slots) {
        slot.leaf = slot.mapped = -1;
        slot.cost.assign(static_cast<size_t>(n), kUnreachableCost);
        slot.sub.assign(static_cast<size_t>(n), kUnreachableCost);
    }
}

bool CostTables::leafFits(int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    long long losses = 0;
    for (int x = mapped; x >= 0; x = speciesParent[x], losses += lossCost)
        if (losses < -kUnreachableCost) return false;
    return true;
}

CostRows CostTables::leafRows(int slotNo, int leaf, int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    LeafSlot& slot = slots[slotNo];
    if (slot.leaf != leaf) {
        // Only the cells of the former leaf's species and its ancestors
        // are reachable: they alone are cleared.
        if (slot.mapped >= 0) {
            slot.cost[static_cast<size_t>(slot.mapped)] = kUnreachableCost;
            for (int x = slot.mapped; x >= 0; x = speciesParent[x]) slot.sub[static_cast<size_t>(x)] = kUnreachableCost;
        }
        slot.leaf = leaf;
        slot.mapped = mapped;
        slot.cost[static_cast<size_t>(mapped)] = 0;
        long long losses = 0;
        for (int x = mapped; x >= 0; x = speciesParent[x], losses += lossCost)
            // Lost lineages that cost kUnreachableCost or more make the mapping unreachable.
            slot.sub[static_cast<size_t>(x)] = static_cast<int>(std::min<long long>(losses, kUnreachableCost));
    }
    return {slot.cost.data(), slot.sub.data()};
}

bool CostTables::releaseLarge()
{
    if (bytesFor(2 * static_cast<size_t>(rows) + 1, static_cast<size_t>(n)) < largeBytes) return false;
    releaseAll();
    return true;
}

void CostTables::releaseAll()
{
    Table<int>().swap(costTable);
    Table<int>().swap(subtreeCostTable);
    for (LeafSlot& slot : slots) {
        slot.leaf = slot.mapped = -1;
        std::vector<int>().swap(slot.cost);
        std::vector<int>().swap(slot.sub);
    }
}

#include "reconcile/CostTables.h"

#include <algorithm>
#include <new>

namespace {

// Gives table cells cells. A table that has to grow gets room for twice its
// former size, though not beyond the size at which tables are given back: a
// run whose trees grow one after another would otherwise get (and have the
// system clear) fresh memory for nearly every tree.
template <class T>
void fit(Table<T>& table, size_t cells)
{
    if (table.capacity() < cells) {
        const size_t kept = CostTables::largeBytes / (2 * sizeof(T));
        const size_t room = cells >= kept ? cells : std::min(std::max(cells, 2 * table.capacity()), kept);
        Table<T> grown;
        grown.reserve(room);
        table.swap(grown);
    }
    table.resize(cells);
}

template <class T>
void release(Table<T>& table)
{
    Table<T>().swap(table);
}

}  // namespace

void CostTables::reset(int innerRows, int speciesNodes, bool narrowCells)
{
    rows = innerRows;
    n = speciesNodes;
    narrow = narrowCells;
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(n);
    if (narrow) {
        release(costTable);
        release(subtreeCostTable);
        fitPacked(0);
        fit(narrowCostTable, cells);
        fit(narrowSubTable, cells);
        widened.reset(n);
    } else {
        release(narrowCostTable);
        release(narrowSubTable);
        release(packedCostCells);
        release(packedSubCells);
        fit(costTable, cells);
        fit(subtreeCostTable, cells);
    }
    leaves.reset(n);
}

void CostTables::fitPacked(size_t cells)
{
    try {
        packedCostCells.resize(cells);
        packedSubCells.resize(cells);
    } catch (const std::bad_alloc&) {
        packedCostCells.resize(packedSubCells.size());
    }
}

bool CostTables::leafFits(int mapped, const std::vector<int>& speciesParent, int lossCost)
{
    long long losses = 0;
    for (int x = mapped; x >= 0; x = speciesParent[x], losses += lossCost)
        if (losses < -kUnreachableCost) return false;
    return true;
}

bool CostTables::releaseLarge()
{
    if (!large()) return false;
    releaseAll();
    return true;
}

void CostTables::releaseAll()
{
    release(costTable);
    release(subtreeCostTable);
    release(narrowCostTable);
    release(narrowSubTable);
    release(packedCostCells);
    release(packedSubCells);
    leaves.release();
    widened.release();
}

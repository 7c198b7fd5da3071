#include "reconcile/WideRows.h"

void WideRows::reset(int speciesNodes)
{
    n = speciesNodes;
    for (int k = 0; k < slots; ++k) {
        cost[k].resize(static_cast<size_t>(n));
        sub[k].resize(static_cast<size_t>(n));
    }
    for (int k = 0; k < 2; ++k) {
        outCosts[k].resize(static_cast<size_t>(n));
        outSubs[k].resize(static_cast<size_t>(n));
    }
    held = -1;
}

void WideRows::release()
{
    for (int k = 0; k < slots; ++k) {
        std::vector<int>().swap(cost[k]);
        std::vector<int>().swap(sub[k]);
    }
    for (int k = 0; k < 2; ++k) {
        std::vector<int>().swap(outCosts[k]);
        std::vector<int>().swap(outSubs[k]);
    }
    held = -1;
}

CostRows WideRows::widen(int slot, int g, const NarrowCell* narrowCost, const NarrowCell* narrowSub)
{
    if (g == held) return {outCosts[next ^ 1].data(), outSubs[next ^ 1].data()};
    widenRow(narrowCost, cost[slot].data(), n);
    widenRow(narrowSub, sub[slot].data(), n);
    return {cost[slot].data(), sub[slot].data()};
}

void WideRows::store(int g, NarrowCell* narrowCost, NarrowCell* narrowSub)
{
    narrowRow(outCosts[next].data(), narrowCost, n);
    narrowRow(outSubs[next].data(), narrowSub, n);
    held = g;
    next ^= 1;
}

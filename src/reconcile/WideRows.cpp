/*
 * Widens narrow cost rows into slots for reading, and narrows a finished row from an output buffer
 * back into its cells. The row stored last stays in its buffer, so asking for it next skips the
 * widening. After release, reset must size the buffers again before use.
 */
#include "reconcile/WideRows.h"

#include <algorithm>

namespace {

// As narrowRow, over the cells of packed alone, which go one after the other.
void narrowPacked(int* wide, NarrowCell* narrow, ReachList packed)
{
    for (int k = 0; k < packed.count; ++k) {
        int& cell = wide[packed.cells[k]];
        const bool capped = cell >= narrowCap;
        narrow[k] = static_cast<NarrowCell>(capped ? narrowCap : cell);
        // The wide cell changes too, because the held row is read from this buffer without
        // widening and must show capped cells as unreachable.
        cell = capped ? kUnreachableCost : cell;
    }
}

}  // namespace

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
    // resize keeps old cells, so the next sparse row must fill its whole slot.
    for (bool& clear : unreachableElsewhere) clear = false;
    held = -1;
}

void WideRows::release()
{
    for (int k = 0; k < slots; ++k) {
        // Swapping with an empty vector frees the capacity, which clear() would keep.
        std::vector<int>().swap(cost[k]);
        std::vector<int>().swap(sub[k]);
    }
    for (int k = 0; k < 2; ++k) {
        std::vector<int>().swap(outCosts[k]);
        std::vector<int>().swap(outSubs[k]);
    }
    for (int k = 0; k < slots; ++k) {
        std::vector<int>().swap(listed[k]);
        unreachableElsewhere[k] = false;
    }
    held = -1;
}

CostRows WideRows::widen(int slot, int g, const NarrowCell* narrowCost, const NarrowCell* narrowSub, ReachList packed)
{
    // store flips next after writing, so next ^ 1 is the buffer of the held row: stored in 0, next
    // becomes 1, and 1 ^ 1 is 0.
    if (g == held) return {outCosts[next ^ 1].data(), outSubs[next ^ 1].data()};
    if (packed.sparse()) {
        widenPacked(slot, narrowCost, narrowSub, packed);
    } else {
        widenRow(narrowCost, cost[slot].data(), n);
        widenRow(narrowSub, sub[slot].data(), n);
        unreachableElsewhere[slot] = false;
    }
    return {cost[slot].data(), sub[slot].data()};
}

void WideRows::widenPacked(int slot, const NarrowCell* narrowCost, const NarrowCell* narrowSub, ReachList packed)
{
    int* wideCost = cost[slot].data();
    int* wideSub = sub[slot].data();
    // When only the listed cells can differ from unreachable, resetting those spares a pass over
    // all n cells.
    if (unreachableElsewhere[slot]) {
        for (const int s : listed[slot]) wideCost[s] = wideSub[s] = kUnreachableCost;
    } else {
        std::fill(wideCost, wideCost + n, kUnreachableCost);
        std::fill(wideSub, wideSub + n, kUnreachableCost);
    }
    for (int k = 0; k < packed.count; ++k) {
        wideCost[packed.cells[k]] = widenCell(narrowCost[k]);
        wideSub[packed.cells[k]] = widenCell(narrowSub[k]);
    }
    listed[slot].assign(packed.cells, packed.cells + packed.count);
    unreachableElsewhere[slot] = true;
}

const int* WideRows::widenListedCosts(int slot, int g, const NarrowCell* narrowCost, ReachList packed)
{
    if (g == held) return outCosts[next ^ 1].data();
    int* wide = cost[slot].data();
    for (int k = 0; k < packed.count; ++k) wide[packed.cells[k]] = widenCell(narrowCost[k]);
    // Cells outside packed keep stale values, so the caller may read only the listed ones. listed
    // is not updated either: had it held 2 and 5 while this wrote 7, clearing by it would leave 7
    // behind.
    unreachableElsewhere[slot] = false;
    return wide;
}

void WideRows::store(int g, NarrowCell* narrowCost, NarrowCell* narrowSub, ReachList packed)
{
    if (packed.sparse()) {
        narrowPacked(outCosts[next].data(), narrowCost, packed);
        narrowPacked(outSubs[next].data(), narrowSub, packed);
    } else {
        narrowRow(outCosts[next].data(), narrowCost, n);
        narrowRow(outSubs[next].data(), narrowSub, n);
    }
    held = g;
    next ^= 1;
}

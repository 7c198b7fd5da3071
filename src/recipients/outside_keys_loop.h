// The loops of outside_keys.h, compiled into one translation unit per
// instruction set. They have internal linkage and call nothing defined
// elsewhere: an inline function shared with other units could be linked in
// its wider version where the processor lacks it.
#pragma once

#include <climits>

#include "base/cost.h"
#include "recipients/outside_keys.h"

namespace {

inline int fewer(int a, int b) { return b < a ? b : a; }
inline int more(int a, int b) { return a < b ? b : a; }

bool narrowKeysLoop(const int* __restrict costRow, const int* __restrict order, int n, uint32_t* __restrict keys,
                    NarrowRow& row)
{
    int low = INT_MAX, top = INT_MIN, high = INT_MIN;
    for (int v = 0; v < n; ++v) {
        const int cost = costRow[v];
        low = fewer(low, cost);
        top = more(top, cost);
        // A select by mask, which the vectoriser takes where it leaves a conditional alone.
        const int reachable = -static_cast<int>(cost < kUnreachableCost);
        high = more(high, (cost & reachable) | (INT_MIN & ~reachable));
    }
    if (top > kUnreachableCost) return false;
    const uint32_t span = high > low ? static_cast<uint32_t>(high) - static_cast<uint32_t>(low) : 0;
    const int bits = row.indexBits;
    // The top key must stay below noNarrowKey.
    if (span + 1 > (noNarrowKey >> bits) - 1) return false;
    row.low = low;
    row.unreachableBand = span + 1;
    const uint32_t base = static_cast<uint32_t>(low), unreachable = span + 1;
    for (int p = 0; p < n; ++p) {
        const int v = order[p], cost = costRow[v];
        const uint32_t band = cost < kUnreachableCost ? static_cast<uint32_t>(cost) - base : unreachable;
        keys[p] = (band << bits) | static_cast<uint32_t>(v);
    }
    return true;
}

void wideKeysLoop(const uint32_t* __restrict keys, const int* __restrict position, int n, const NarrowRow& row,
                  uint64_t* __restrict wide)
{
    const NarrowRow copy = row;
    for (int v = 0; v < n; ++v) wide[v] = wideKey(copy, keys[position[v]]);
}

void byNodeKeysLoop(const uint32_t* __restrict keys, const int* __restrict position, int n, uint32_t* __restrict byNode)
{
    for (int v = 0; v < n; ++v) byNode[v] = keys[position[v]];
}

}  // namespace

// The searches of recipient_groups.h, compiled into one translation unit
// per instruction set (base/row_kernels.h). They have internal linkage and
// call nothing defined elsewhere: an inline function shared with other
// units could be linked in its wider version where the processor lacks it.
// No vector is passed to a call that is not inlined, so the warning about
// the calling convention of wide vectors does not apply.
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "recipients/recipient_groups.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Eight lanes where the instruction set holds them, four otherwise.
#if defined(__AVX2__)
using Lanes = int __attribute__((vector_size(32)));
#else
using Lanes = int __attribute__((vector_size(16)));
#endif
constexpr int width = sizeof(Lanes) / sizeof(int);
static_assert(RecipientGroup::size % width == 0);

[[gnu::always_inline]] inline Lanes load(const int* at)
{
    Lanes lanes;
    std::memcpy(&lanes, at, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline Lanes spread(int value) { return Lanes{} + value; }

// Bit k set where lane k is (all bits set or none in each lane).
[[gnu::always_inline]] inline unsigned int laneBits(Lanes lanes)
{
#if defined(__AVX2__)
    return static_cast<unsigned int>(_mm256_movemask_ps(_mm256_castsi256_ps(reinterpret_cast<__m256i>(lanes))));
#elif defined(__SSE2__)
    return static_cast<unsigned int>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(lanes))));
#else
    unsigned int bits = 0;
    for (int k = 0; k < width; ++k) bits |= (lanes[k] != 0 ? 1u : 0u) << k;
    return bits;
#endif
}

// The node a search is about, in every lane.
struct SpreadSource {
    explicit SpreadSource(const TransferSource& source)
        : a(spread(source.top)), b(spread(source.bottom)), s(spread(source.node)), ps(spread(source.parent))
    {
    }
    Lanes a, b, s, ps;
};

// The lanes (all bits set) from lane k of a group on whose candidate the
// source admits: the plan's time test, clause by clause, and none of the
// excluded nodes. The padding meets no time.
[[gnu::always_inline]] inline Lanes admitted(const RecipientGroup& g, int k, const SpreadSource& q)
{
    const Lanes tx = load(g.top + k), bx = load(g.bottom + k), x = load(g.node + k), px = load(g.parent + k);
    const Lanes meet = ((q.a > tx) & (bx > q.a)) | ((tx < q.b) & (q.b < bx)) | ((tx > q.a) & (q.b > tx)) | (tx == q.a);
    return meet & (x != q.s) & (px != q.s) & (x != q.ps);
}

int firstAdmittedLoop(const RecipientGroup* groups, int end, const TransferSource& source)
{
    const SpreadSource q(source);
    for (int i = 0; i < end; i += width) {
        const int k = i % RecipientGroup::size;
        if (const unsigned int found = laneBits(admitted(groups[i / RecipientGroup::size], k, q)))
            return i + std::countr_zero(found);
    }
    return -1;
}

RecipientKey cheapestAdmittedLoop(const RecipientGroup* groups, int end, const TransferSource& source)
{
    const SpreadSource q(source);
    // Each lane keeps its earliest cheapest candidate, the nodes of a lane
    // rising.
    Lanes bestCost = spread(kUnreachableCost), bestNode = spread(-1);
    for (int i = 0; i < end; i += width) {
        const RecipientGroup& g = groups[i / RecipientGroup::size];
        const int k = i % RecipientGroup::size;
        const Lanes cost = load(g.cost + k);
        const Lanes take = admitted(g, k, q) & (cost < bestCost);
        bestCost = (cost & take) | (bestCost & ~take);
        bestNode = (load(g.node + k) & take) | (bestNode & ~take);
    }
    RecipientKey cheapest = noRecipient;
    for (int k = 0; k < width; ++k)
        if (bestNode[k] >= 0) cheapest = std::min(cheapest, recipientKey(bestCost[k], bestNode[k]));
    return cheapest;
}

int collectReachableLoop(const int* row, int n, int* nodes)
{
    int count = 0;
    auto enter = [&](int first, int last) {
        for (int x = first; x < last; ++x) {
            nodes[count] = x;
            count += row[x] < kUnreachableCost;
        }
    };
    // Most chunks of a row hold no reachable cell and are passed over at once.
    constexpr int chunk = 2 * width;
    int x = 1;  // the root never receives a transfer
    for (; x + chunk <= n; x += chunk)
        if (laneBits((load(row + x) < kUnreachableCost) | (load(row + x + width) < kUnreachableCost)))
            enter(x, x + chunk);
    enter(x, n);
    return count;
}

}  // namespace

#pragma GCC diagnostic pop

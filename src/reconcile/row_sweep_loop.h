// The loop of sweepRow, compiled into one translation unit per instruction
// set. It has internal linkage and calls nothing defined elsewhere (it reads
// constants only): an inline function shared with other units could be
// linked in its wider version where the processor lacks it.
#pragma once

#include <limits>

#include "base/cost.h"
#include "reconcile/narrow_cells.h"
#include "reconcile/row_sweep_input.h"

namespace {

inline int least(int a, int b) { return b < a ? b : a; }
inline int most(int a, int b) { return a < b ? b : a; }

// Plain loads and branch-free minima, so that each lane is one species node:
// the cells cellAt(0) to cellAt(count - 1), written at 0 to count - 1.
template <class CellAt>
[[gnu::always_inline]] inline void sweepLoop(const SweepInput& in, int count, CellAt cellAt, int* __restrict cost,
                                             int* __restrict moves)
{
    const int* __restrict cost1 = in.cost1;
    const int* __restrict sub1 = in.sub1;
    const int* __restrict cost2 = in.cost2;
    const int* __restrict sub2 = in.sub2;
    const int* __restrict child0 = in.child0;
    const int* __restrict child1 = in.child1;
    const int bothStay = in.duplication;
    const int oneLost = in.duplication + in.loss;
    const int twoLost = in.duplication + 2 * in.loss;
    const int moveRight = in.transfer + in.low2, moveLeft = in.transfer + in.low1;
    const int none = in.none;
    constexpr int lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    for (int k = 0; k < count; ++k) {
        const int s = cellAt(k);
        // At a leaf the cells of the root stand for those of the children:
        // read and then left out.
        const bool leaf = child0[s] < 0;
        const int s1 = most(child0[s], 0), s2 = most(child1[s], 0);
        const int a1 = sub1[s1], b1 = sub1[s2], a2 = sub2[s1], b2 = sub2[s2];
        const int c1 = cost1[s], c2 = cost2[s];
        // Speciations, then the duplications that send both children below
        // a child of s, then those that keep one child at s.
        const int apart = least(a1 + b2, b1 + a2);
        const int together = least(a1 + a2, b1 + b2);
        const int below = least(apart, least(apart, together) + twoLost);
        const int oneStays = least(c1 + least(a2, b2), c2 + least(a1, b1)) + oneLost;
        const int inner = most(least(below, oneStays), leaf ? highest : lowest);
        const int min = least(least(inner, c1 + c2 + bothStay), none);
        // No transfer leaves the root's branch.
        const int move = (s != 0) & ((sub1[s] + moveRight < min) | (sub2[s] + moveLeft < min));
        moves[k] = move;
        cost[k] = (move | (min < none)) ? min : kUnreachableCost;
    }
}

void sweepRowLoop(const SweepInput& in, int n, int* __restrict cost, int* __restrict moves)
{
    sweepLoop(in, n, [](int k) { return k; }, cost, moves);
}

// A block of cells at a time, its loads gathered and its results stored in
// lanes, then each result moved to its cell.
void sweepCellsLoop(const SweepInput& in, const int* cells, int count, int* __restrict cost, int* __restrict moves)
{
    constexpr int block = 64;
    int blockCost[block], blockMoves[block];
    for (int first = 0; first < count; first += block) {
        const int* __restrict at = cells + first;
        const int size = least(block, count - first);
        sweepLoop(in, size, [at](int k) { return at[k]; }, blockCost, blockMoves);
        for (int k = 0; k < size; ++k) {
            cost[at[k]] = blockCost[k];
            moves[at[k]] = blockMoves[k];
        }
    }
}

// The lower bound of a cell from the two subtree cells below it: a
// speciation or duplication keeps both children at s or below, a loss
// each at most on the way into a child of s; a transfer keeps one and
// moves the other out, at the least its search finds.
void markWithinLoop(const SweepInput& in, int n, uint8_t* __restrict marks)
{
    const int* __restrict sub1 = in.sub1;
    const int* __restrict sub2 = in.sub2;
    const int twoLost = 2 * in.loss, moveRight = in.transfer + in.low2, moveLeft = in.transfer + in.low1;
    const int none = in.none;
    for (int s = 0; s < n; ++s)
        marks[s] = least(least(sub1[s] + sub2[s] - twoLost, sub1[s] + moveRight), sub2[s] + moveLeft) < none;
}

// As narrowRow and widenRow (narrow_cells.h), whose inline helpers are left
// alone here: they are shared with the other units.
void narrowRowLoop(int* __restrict wide, NarrowCell* __restrict narrow, int n)
{
    for (int s = 0; s < n; ++s) {
        const bool capped = wide[s] >= narrowCap;
        narrow[s] = static_cast<NarrowCell>(capped ? narrowCap : wide[s]);
        wide[s] = capped ? kUnreachableCost : wide[s];
    }
}

void widenRowLoop(const NarrowCell* __restrict narrow, int* __restrict wide, int n)
{
    for (int s = 0; s < n; ++s) wide[s] = narrow[s] == narrowCap ? kUnreachableCost : narrow[s];
}

}  // namespace

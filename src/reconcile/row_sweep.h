// The part of a row's pass that needs no transfer search, over the whole row
// at once in 32-bit sums that the compiler vectorises: the cheapest
// candidate of every cell that keeps both children below s, and whether a
// transfer could still be cheaper. Compiled once per instruction set, as
// base/row_kernels.h chooses them; the narrowing and widening of rows
// (narrow_cells.h) alike.
#pragma once

#include <algorithm>

#include "base/row_kernels.h"
#include "reconcile/candidates.h"
#include "reconcile/row_sweep_input.h"

// Whether every sum of the sweep fits in 32 bits with these costs: cells lie
// within kUnreachableCost either way.
constexpr bool sweepFitsInts(const EventCostsWide& costs)
{
    constexpr long long bound = 1 << 26;
    auto small = [](long long cost) { return -bound <= cost && cost <= bound; };
    return small(costs.duplication) && small(costs.loss) && small(costs.transfer);
}

// A transfer search's lower bound as SweepInput holds it: lower, never higher.
// Below -(1 << 30) every transfer passes the sweep's test, as it does with the bound itself.
constexpr int sweepLow(long long low)
{
    return static_cast<int>(std::clamp<long long>(low, -(1LL << 30), kUnreachableCost));
}

// For s = 0 to n - 1: moves[s] is 1 where a transfer out of the branch above
// s could cost less than min(cheapest staying candidate, none), and then
// cost[s] is that minimum; elsewhere moves[s] is 0 and cost[s] the cell,
// kUnreachableCost for none or more. cost and moves are none of the rows read.
void sweepRow(const SweepInput& in, int n, int* cost, int* moves);
// As sweepRow, at the count species nodes of cells only, all different.
void sweepCells(const SweepInput& in, const int* cells, int count, int* cost, int* moves);
// marks[s] for s = 0 to n - 1: 1 where the cell at s may cost less than
// in.none by a lower bound from the subtree cells at s of the two rows
// (JoinedCells::lowest, in 32-bit sums), 0 where it costs that or more.
// No cost is negative.
void markWithin(const SweepInput& in, int n, uint8_t* marks);


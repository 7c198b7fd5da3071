// One row of the pass: the cost and subtree-cost cells of a gene node over
// every species node, children first, each cost cell from the candidates of
// the cell as the engine weighs them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/cost.h"
#include "recipients/SpeciesIndex.h"
#include "reconcile/ReachableCells.h"
#include "reconcile/candidates.h"
#include "reconcile/SubtreeOrder.h"
#include "reconcile/row_sweep.h"

// Writes cost and sub in species post-order, the cost cell at s from
// cellCost(s, s1, s2) (s1 and s2 the children of s, -1 at a leaf), which is
// at most kUnreachableCost; calls outOfRange() for a cell below -kUnreachableCost, which the
// tables cannot hold. Returns the smallest cost. Inlined into its caller,
// so that what cellCost reads stays in registers across the cells.
template <class CellCost, class OutOfRange>
[[gnu::always_inline]] inline int fillCostRow(const SpeciesIndex& index, long long lossCost, int* cost, int* sub, CellCost&& cellCost,
                   OutOfRange&& outOfRange)
{
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    int smallest = kUnreachableCost;
    for (const int s : index.postorder) {
        const int s1 = child0[s], s2 = child1[s];
        const long long min = cellCost(s, s1, s2);
        if (min < -kUnreachableCost) outOfRange();
        cost[s] = static_cast<int>(min);
        smallest = std::min(smallest, cost[s]);
        const long long best = subtreeCell(min, sub, s1, s2, lossCost);
        if (best < -kUnreachableCost) outOfRange();
        sub[s] = static_cast<int>(best);
    }
    return smallest;
}

// The cells of a row joined from the rows rows1 and rows2 of a gene node's
// children, whose transfer searches left and right answer and low1 and
// low2 bound from below.
template <class LeftFinder, class RightFinder>
struct JoinedCells {
    const LeftFinder& left;
    const RightFinder& right;
    CostRows rows1, rows2;
    long long low1, low2;
    EventCostsWide c;
    // Recipients are not kept: a back-track asks for those it follows.
    mutable int recipient = -1;

    // The cell at s when it costs less than none; none or more otherwise.
    long long below(int s, int s1, int s2, long long none) const
    {
        long long min = none;
        // Transfers come last: one whose lower bound cannot go below the
        // cheapest so far needs no search.
        auto moved = [&](auto child, long long rest) -> long long {
            if constexpr (decltype(child)::value == 1) {
                if (rest + low2 >= min) return low2;
                return right.bestOut(s, recipient);
            } else {
                if (rest + low1 >= min) return low1;
                return left.bestOut(s, recipient);
            }
        };
        offerCandidates(s, s1, s2, rows1, rows2, c, moved,
                        [&](Candidate, long long value) { min = std::min(min, value); });
        return min;
    }
    // The cheapest of staying, the cheapest staying candidate at s (or
    // more), and the transfers, as below offers them.
    long long withTransfers(int s, long long staying) const
    {
        if (s == 0) return staying;
        long long min = staying;
        const long long restRight = rows1.sub[s] + c.transfer;
        if (restRight + low2 < min) min = std::min(min, restRight + right.bestOut(s, recipient));
        const long long restLeft = rows2.sub[s] + c.transfer;
        if (restLeft + low1 < min) min = std::min(min, restLeft + left.bestOut(s, recipient));
        return min;
    }
    // A lower bound of the cell at s when no cost is negative: a speciation
    // costs at least both subtree cells at s less a lost lineage each, any
    // other candidate that keeps both children below s at least both cells,
    // and a transfer at least the staying child's cell, the transfer and the
    // moved child's bound.
    long long lowest(int s) const
    {
        const long long both = rows1.sub[s] + rows2.sub[s];
        return std::min({both - 2 * c.loss, rows1.sub[s] + c.transfer + low2, rows2.sub[s] + c.transfer + low1});
    }
};

// Writes sub from the finished row cost, inner nodes in order; calls
// outOfRange() for a cell below -kUnreachableCost. Returns the smallest cost.
template <class OutOfRange>
inline int fillSubtreeRow(const SubtreeOrder& order, int n, long long lossCost, const int* cost, int* sub,
                          OutOfRange&& outOfRange)
{
    int smallest = kUnreachableCost;
    for (int s = 0; s < n; ++s) {
        sub[s] = cost[s];
        smallest = std::min(smallest, cost[s]);
    }
    long long lowest = smallest;
    const int* node = order.node.data();
    const int* child0 = order.child0.data();
    const int* child1 = order.child1.data();
    for (int k = 0, inner = static_cast<int>(order.node.size()); k < inner; ++k) {
        const long long best = std::min<long long>(cost[node[k]], lossCost + std::min(sub[child0[k]], sub[child1[k]]));
        lowest = std::min(lowest, best);
        sub[node[k]] = static_cast<int>(best);
    }
    if (lowest < -kUnreachableCost) outOfRange();
    return smallest;
}

// Writes sub from the finished row cost at the cells of reach alone, which
// fillSubtreeRow would write as they are there; the others hold
// kUnreachableCost already. Returns the smallest cost.
template <class OutOfRange>
inline int fillReachableSubtreeRow(const SpeciesIndex& index, ReachList reach, long long lossCost, const int* cost,
                                   int* sub, OutOfRange&& outOfRange)
{
    int smallest = kUnreachableCost;
    long long lowest = kUnreachableCost;
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    for (int k = 0; k < reach.count; ++k) {
        const int s = reach.cells[k];
        smallest = std::min(smallest, cost[s]);
        long long best = cost[s];
        if (child0[s] >= 0) best = std::min<long long>(best, lossCost + std::min(sub[child0[s]], sub[child1[s]]));
        lowest = std::min(lowest, best);
        sub[s] = static_cast<int>(best);
    }
    if (lowest < -kUnreachableCost) outOfRange();
    return smallest;
}

// Writes sub from the finished row cost, whose cells off reach (a list that
// is not closed) hold kUnreachableCost, as fillSubtreeRow would: a subtree
// cell is the cheapest cost cell below it, a lost lineage a step down. Each
// cell of reach carries its cost up until an ancestor holds as little,
// whose own ancestors then hold as little as it would bring them. No cost
// is negative. Returns the smallest cost.
inline int fillSubtreeUpward(const SpeciesIndex& index, ReachList reach, long long lossCost, const int* cost, int* sub)
{
    std::fill(sub, sub + index.size(), kUnreachableCost);
    const int* parent = index.parent.data();
    int smallest = kUnreachableCost;
    for (int k = 0; k < reach.count; ++k) {
        const int cell = reach.cells[k];
        smallest = std::min(smallest, cost[cell]);
        long long carried = cost[cell];
        for (int s = cell; s >= 0 && carried < sub[s]; s = parent[s], carried += lossCost)
            sub[s] = static_cast<int>(carried);
    }
    return smallest;
}

// fillCheapestRow when the sweep's sums fit in ints: the sweep over the
// whole row, or over the cells of reach when it is sparse (the others then
// unreachable), the transfer searches of the cells it marks, then the
// subtree cells.
template <class Cells, class OutOfRange>
[[gnu::always_inline]] inline int fillSweptRow(const SpeciesIndex& index, const SubtreeOrder& order, const Cells& cells,
                                               long long none, int* cost, int* sub, OutOfRange&& outOfRange,
                                               ReachList reach)
{
    const EventCostsWide& c = cells.c;
    const SweepInput in{cells.rows1.cost,
                        cells.rows1.sub,
                        cells.rows2.cost,
                        cells.rows2.sub,
                        index.child0.data(),
                        index.child1.data(),
                        static_cast<int>(c.duplication),
                        static_cast<int>(c.loss),
                        static_cast<int>(c.transfer),
                        sweepLow(cells.low1),
                        sweepLow(cells.low2),
                        static_cast<int>(none)};
    // The sub row holds the sweep's marks until the subtree cells are written.
    int* marks = sub;
    const int n = index.size();
    auto transfersAt = [&](int s) {
        const long long min = cells.withTransfers(s, cost[s]);
        if (min < -kUnreachableCost) outOfRange();
        cost[s] = min >= none ? kUnreachableCost : static_cast<int>(min);
    };
    if (reach.sparse()) {
        std::fill(cost, cost + n, kUnreachableCost);
        if (reach.closed) std::fill(sub, sub + n, kUnreachableCost);
        sweepCells(in, reach.cells, reach.count, cost, marks);
        for (int k = 0; k < reach.count; ++k)
            if (marks[reach.cells[k]]) transfersAt(reach.cells[k]);
        if (!reach.closed) return fillSubtreeUpward(index, reach, c.loss, cost, sub);
        return fillReachableSubtreeRow(index, reach, c.loss, cost, sub, outOfRange);
    }
    sweepRow(in, n, cost, marks);
    // Few cells are marked: blocks of cells without a mark are passed over whole.
    constexpr int block = 16;
    for (int first = 0; first < n; first += block) {
        const int end = std::min(first + block, n);
        int any = 0;
        for (int s = first; s < end; ++s) any |= marks[s];
        if (!any) continue;
        for (int s = first; s < end; ++s)
            if (marks[s]) transfersAt(s);
    }
    return fillSubtreeRow(order, n, c.loss, cost, sub, outOfRange);
}

// Fills the row of a gene node from the cells of its children's rows: each
// cost cell the cheapest candidate of the cell. With a cap below kUnreachableCost
// (only when no cost is negative), a cell that would cost more than cap is
// written as kUnreachableCost instead, and what it would cost is not worked out.
// A sparse reach (only when no cost is negative and no extra transfer cost
// either) holds every species node where the row can cost less than
// kUnreachableCost; the row is then worked out there alone where the sums fit
// in ints. Returns the smallest cost.
template <class LeftFinder, class RightFinder, class OutOfRange>
[[gnu::always_inline]] inline int fillCheapestRow(const SpeciesIndex& index, const SubtreeOrder& order,
                                                  const EventCostsWide c, const LeftFinder& left,
                                                  const RightFinder& right, CostRows rows1, CostRows rows2, long long low1,
                                                  long long low2, int* cost, int* sub, OutOfRange&& outOfRange,
                                                  long long cap = kUnreachableCost, ReachList reach = {})
{
    const JoinedCells<LeftFinder, RightFinder> cells{left, right, rows1, rows2, low1, low2, c};
    const long long none = std::min<long long>(cap + 1, kUnreachableCost);
    if (sweepFitsInts(c)) return fillSweptRow(index, order, cells, none, cost, sub, outOfRange, reach);
    const bool capped = cap < kUnreachableCost;
    auto cellCost = [&](int s, int s1, int s2) {
        if (capped && cells.lowest(s) > cap) return static_cast<long long>(kUnreachableCost);
        const long long min = cells.below(s, s1, s2, none);
        return min >= none ? kUnreachableCost : min;
    };
    return fillCostRow(index, c.loss, cost, sub, cellCost, outOfRange);
}

// Calls visit(s) for each s below size whose mark is set, reading the
// marks eight to a word: marks has room for size rounded up to a multiple
// of eight, and the marks past size are cleared first.
template <class Visit>
void forEachMarked(uint8_t* marks, int size, Visit&& visit)
{
    constexpr int word = 8;
    std::fill(marks + size, marks + (size + word - 1) / word * word, 0);
    for (int first = 0; first < size; first += word) {
        uint64_t bits;
        std::memcpy(&bits, marks + first, sizeof bits);
        for (; bits; bits &= bits - 1) visit(first + std::countr_zero(bits) / 8);
    }
}

// The cells of the row joined from rows1 and rows2, whose transfer searches
// low1 and low2 bound from below, that may cost cap or less by their lower
// bound (markWithin), by species node, written into out: the others cost
// more. None when there are limit of them or more. No cost is negative,
// the sweep's sums fit in ints and cap lies below kUnreachableCost; marks
// is scratch.
//
// Why no other cell can cost cap or less, with a and b the subtree cells at
// s of rows1 and rows2, each at most a loss plus the subtree cell at a child
// of s and at most the cost cell at s: a speciation sends the children below
// s1 and s2, at least a - loss and b - loss; a duplication keeps each child
// at s or sends it below a child of s paying its loss, at least a + b; a
// transfer keeps one child below s and moves the other to a recipient its
// search finds at no less than its bound, at least a + transfer + low2 or
// b + transfer + low1. So the cell costs at least the least of
// a + b - 2 loss and those (JoinedCells::lowest). The list is a valid
// reach of a capped row's cost cells only, not closed: cells above it may
// hold finite subtree cells (fillSubtreeUpward).
inline ReachList cellsWithin(const SpeciesIndex& index, const EventCostsWide& c, CostRows rows1, CostRows rows2,
                             long long low1, long long low2, long long cap, int limit, std::vector<uint8_t>& marks,
                             std::vector<int>& out)
{
    const int n = index.size();
    const SweepInput in{rows1.cost,
                        rows1.sub,
                        rows2.cost,
                        rows2.sub,
                        index.child0.data(),
                        index.child1.data(),
                        static_cast<int>(c.duplication),
                        static_cast<int>(c.loss),
                        static_cast<int>(c.transfer),
                        sweepLow(low1),
                        sweepLow(low2),
                        static_cast<int>(cap) + 1};
    // Most marks are clear.
    marks.resize(static_cast<size_t>((n + 7) / 8 * 8));
    markWithin(in, n, marks.data());
    out.resize(static_cast<size_t>(n));
    int count = 0;
    forEachMarked(marks.data(), n, [&](int s) { out[static_cast<size_t>(count++)] = s; });
    return count < limit ? ReachList{out.data(), count, false} : ReachList{};
}

// The cheapest cell of the row fillCheapestRow would write with a cap below
// kUnreachableCost, without writing the row.
template <class LeftFinder, class RightFinder>
long long cheapestJoinedCell(const SpeciesIndex& index, const EventCostsWide c, const LeftFinder& left,
                             const RightFinder& right, CostRows rows1, CostRows rows2, long long low1, long long low2,
                             long long cap)
{
    const JoinedCells<LeftFinder, RightFinder> cells{left, right, rows1, rows2, low1, low2, c};
    const int* child0 = index.child0.data();
    const int* child1 = index.child1.data();
    const long long none = std::min<long long>(cap + 1, kUnreachableCost);
    long long found = none;
    auto visit = [&](int s) {
        if (cells.lowest(s) < found) found = cells.below(s, child0[s], child1[s], found);
    };
    // Any order of the cells gives the same minimum. The bounds of most
    // cells already pass the cheapest found: where the sums fit, the cells
    // of a block are bounded at once by the kernel in use (markWithin),
    // and the marked ones visited (forEachMarked).
    const int n = index.size();
    if (!sweepFitsInts(c)) {
        for (int s = 0; s < n; ++s) visit(s);
        return found >= none ? kUnreachableCost : found;
    }
    constexpr int block = 256;
    uint8_t marks[block];
    SweepInput in{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, static_cast<int>(c.loss),
                  static_cast<int>(c.transfer), sweepLow(low1), sweepLow(low2), 0};
    for (int first = 0; first < n; first += block) {
        const int size = std::min(block, n - first);
        in.sub1 = rows1.sub + first;
        in.sub2 = rows2.sub + first;
        in.none = static_cast<int>(found);
        markWithin(in, size, marks);
        forEachMarked(marks, size, [&](int s) { visit(first + s); });
    }
    return found >= none ? kUnreachableCost : found;
}

// Where the cheapest cell of a subtree-cost row at s lies: the species node
// the pass took for that cell, s unless a child's subtree, one loss further,
// is strictly cheaper, s1 tried before s2. Cells reads a row's cell as an int.
template <class Cells>
inline int cheapestBelow(const SpeciesIndex& index, Cells cost, Cells sub, long long lossCost, int s)
{
    while (!index.isLeaf(s)) {
        const int s1 = index.child0[s], s2 = index.child1[s];
        long long best = cost[s];
        int next = -1;
        if (lossCost + sub[s1] < best) {
            best = lossCost + sub[s1];
            next = s1;
        }
        if (lossCost + sub[s2] < best) next = s2;
        if (next < 0) break;
        s = next;
    }
    return s;
}

// What the sweep over a row reads: the rows of the gene node's two children,
// the species tree's children of every node (-1 at a leaf) and the costs.
// Plain data only, so that the units compiled for wider instruction sets
// share no code with the others.
#pragma once

#include <cstdint>

struct SweepInput {
    const int* cost1;
    const int* sub1;
    const int* cost2;
    const int* sub2;
    const int* child0;
    const int* child1;
    int duplication, loss, transfer;
    // Lower bounds of the transfer searches of child 0's row and child 1's,
    // at most kUnreachableCost and at least -(1 << 30).
    int low1, low2;
    // A cell of this cost or more is unreachable; at most kUnreachableCost.
    int none;
};

// The versions compiled for wider instruction sets, on x86-64, of the sweep
// over a row or some of its cells, and of narrowRow and widenRow.
void sweepRowSse4(const SweepInput& in, int n, int* cost, int* moves);
void sweepRowAvx2(const SweepInput& in, int n, int* cost, int* moves);
void sweepCellsSse4(const SweepInput& in, const int* cells, int count, int* cost, int* moves);
void sweepCellsAvx2(const SweepInput& in, const int* cells, int count, int* cost, int* moves);
void markWithinSse4(const SweepInput& in, int n, uint8_t* marks);
void markWithinAvx2(const SweepInput& in, int n, uint8_t* marks);
void narrowRowSse4(int* wide, uint16_t* narrow, int n);
void narrowRowAvx2(int* wide, uint16_t* narrow, int n);
void widenRowSse4(const uint16_t* narrow, int* wide, int n);
void widenRowAvx2(const uint16_t* narrow, int* wide, int n);

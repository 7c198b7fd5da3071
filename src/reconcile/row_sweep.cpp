/*
 * Passes each row operation, arguments unchanged, to inKernel with the versions listed for its
 * name, so that callers need not know which instruction set runs.
 */
#include "reconcile/row_sweep.h"

#include "reconcile/row_sweep_loop.h"

void sweepRow(const SweepInput& in, int n, int* cost, int* moves)
{
    inKernel(DTLREC_ROW_VERSIONS(sweepRow), in, n, cost, moves);
}

void sweepCells(const SweepInput& in, const int* cells, int count, int* cost, int* moves)
{
    inKernel(DTLREC_ROW_VERSIONS(sweepCells), in, cells, count, cost, moves);
}

void markWithin(const SweepInput& in, int n, uint8_t* marks)
{
    inKernel(DTLREC_ROW_VERSIONS(markWithin), in, n, marks);
}

// Also changes wide: cells at narrowCap or more become kUnreachableCost, matching what widenRow
// restores.
void narrowRow(int* wide, NarrowCell* narrow, int n)
{
    inKernel(DTLREC_ROW_VERSIONS(narrowRow), wide, narrow, n);
}

void widenRow(const NarrowCell* narrow, int* wide, int n)
{
    inKernel(DTLREC_ROW_VERSIONS(widenRow), narrow, wide, n);
}

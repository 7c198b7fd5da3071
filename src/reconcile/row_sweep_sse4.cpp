// Compiled with -msse4.2; called only where the processor runs it.
#include "reconcile/row_sweep_loop.h"

// These functions forward their arguments unchanged to the loops of row_sweep_loop.h; called from
// this unit, the loops can be compiled with SSE4.2 instructions, while callers link to ordinary
// function names.
void sweepRowSse4(const SweepInput& in, int n, int* cost, int* moves) { sweepRowLoop(in, n, cost, moves); }

void sweepCellsSse4(const SweepInput& in, const int* cells, int count, int* cost, int* moves)
{
    sweepCellsLoop(in, cells, count, cost, moves);
}

void markWithinSse4(const SweepInput& in, int n, uint8_t* marks) { markWithinLoop(in, n, marks); }

void narrowRowSse4(int* wide, uint16_t* narrow, int n) { narrowRowLoop(wide, narrow, n); }

void widenRowSse4(const uint16_t* narrow, int* wide, int n) { widenRowLoop(narrow, wide, n); }

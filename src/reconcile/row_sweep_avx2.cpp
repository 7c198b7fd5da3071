// Compiled with -mavx2; called only where the processor runs it.
#include "reconcile/row_sweep_loop.h"

// The loops have internal linkage, so this unit compiles its own copies, reached only through
// these wrappers.
void sweepRowAvx2(const SweepInput& in, int n, int* cost, int* moves) { sweepRowLoop(in, n, cost, moves); }

void sweepCellsAvx2(const SweepInput& in, const int* cells, int count, int* cost, int* moves)
{
    sweepCellsLoop(in, cells, count, cost, moves);
}

void markWithinAvx2(const SweepInput& in, int n, uint8_t* marks) { markWithinLoop(in, n, marks); }

// The loop takes NarrowCell pointers, so NarrowCell must remain uint16_t for this to compile.
void narrowRowAvx2(int* wide, uint16_t* narrow, int n) { narrowRowLoop(wide, narrow, n); }

void widenRowAvx2(const uint16_t* narrow, int* wide, int n) { widenRowLoop(narrow, wide, n); }

// Compiled with -msse4.2; called only where the processor runs it.
#include "reconcile/row_sweep_loop.h"

void sweepRowSse4(const SweepInput& in, int n, int* cost, int* moves) { sweepRowLoop(in, n, cost, moves); }

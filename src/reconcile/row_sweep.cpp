#include "reconcile/row_sweep.h"

#include "reconcile/row_sweep_loop.h"

void sweepRow(const SweepInput& in, int n, int* cost, int* moves)
{
    switch (rowKernelInUse()) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: sweepRowAvx2(in, n, cost, moves); return;
    case RowKernel::Sse4: sweepRowSse4(in, n, cost, moves); return;
#endif
    default: sweepRowLoop(in, n, cost, moves); return;
    }
}

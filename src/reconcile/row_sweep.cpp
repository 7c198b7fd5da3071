#include "reconcile/row_sweep.h"

#include <atomic>

#include "reconcile/row_sweep_loop.h"

namespace {

bool processorRuns(RowKernel kernel)
{
    if (kernel == RowKernel::Plain) return true;
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    __builtin_cpu_init();
    return kernel == RowKernel::Avx2 ? __builtin_cpu_supports("avx2") : __builtin_cpu_supports("sse4.2");
#else
    return false;
#endif
}

RowKernel widestKernel()
{
    for (const RowKernel kernel : {RowKernel::Avx2, RowKernel::Sse4})
        if (processorRuns(kernel)) return kernel;
    return RowKernel::Plain;
}

std::atomic<RowKernel>& kernelInUse()
{
    static std::atomic<RowKernel> kernel{widestKernel()};
    return kernel;
}

}  // namespace

void sweepRow(const SweepInput& in, int n, int* cost, int* moves)
{
    switch (kernelInUse().load(std::memory_order_relaxed)) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: sweepRowAvx2(in, n, cost, moves); return;
    case RowKernel::Sse4: sweepRowSse4(in, n, cost, moves); return;
#endif
    default: sweepRowLoop(in, n, cost, moves); return;
    }
}

RowKernel rowKernelInUse() { return kernelInUse().load(std::memory_order_relaxed); }

bool rowKernelRuns(RowKernel kernel) { return processorRuns(kernel); }

void useRowKernel(RowKernel kernel)
{
    if (processorRuns(kernel)) kernelInUse().store(kernel, std::memory_order_relaxed);
}

void narrowRow(int* wide, NarrowCell* narrow, int n)
{
    switch (kernelInUse().load(std::memory_order_relaxed)) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: narrowRowAvx2(wide, narrow, n); return;
    case RowKernel::Sse4: narrowRowSse4(wide, narrow, n); return;
#endif
    default: narrowRowLoop(wide, narrow, n); return;
    }
}

void widenRow(const NarrowCell* narrow, int* wide, int n)
{
    switch (kernelInUse().load(std::memory_order_relaxed)) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: widenRowAvx2(narrow, wide, n); return;
    case RowKernel::Sse4: widenRowSse4(narrow, wide, n); return;
#endif
    default: widenRowLoop(narrow, wide, n); return;
    }
}

/*
 * Keeps one process-wide choice of loop version, set on first use and changed only through
 * useRowKernel. Both ways ask processorRuns first, so the stored kernel is one this build and
 * processor support.
 */
#include "base/row_kernels.h"

#include <atomic>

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
    // A local static is initialised once, even when several threads arrive first together.
    static std::atomic<RowKernel> kernel{widestKernel()};
    return kernel;
}

}  // namespace

// Relaxed order suffices, as the value guards no other data.
RowKernel rowKernelInUse() { return kernelInUse().load(std::memory_order_relaxed); }

bool rowKernelRuns(RowKernel kernel) { return processorRuns(kernel); }

void useRowKernel(RowKernel kernel)
{
    if (processorRuns(kernel)) kernelInUse().store(kernel, std::memory_order_relaxed);
}

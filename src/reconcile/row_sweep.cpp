#include "reconcile/row_sweep.h"

#include <atomic>
#include <type_traits>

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

// The versions of the loop name: the wider ones only where they are built.
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
#define DTLREC_VERSIONS(name) name##Loop, name##Sse4, name##Avx2
#else
#define DTLREC_VERSIONS(name) name##Loop, nullptr, nullptr
#endif

// Calls the version of a loop for the kernel in use.
template <class... Args>
void inKernel(void (*plain)(Args...), [[maybe_unused]] std::type_identity_t<void (*)(Args...)> sse4,
              [[maybe_unused]] std::type_identity_t<void (*)(Args...)> avx2, std::type_identity_t<Args>... args)
{
    switch (kernelInUse().load(std::memory_order_relaxed)) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: avx2(args...); return;
    case RowKernel::Sse4: sse4(args...); return;
#endif
    default: plain(args...); return;
    }
}

}  // namespace

void sweepRow(const SweepInput& in, int n, int* cost, int* moves)
{
    inKernel(DTLREC_VERSIONS(sweepRow), in, n, cost, moves);
}

RowKernel rowKernelInUse() { return kernelInUse().load(std::memory_order_relaxed); }

bool rowKernelRuns(RowKernel kernel) { return processorRuns(kernel); }

void useRowKernel(RowKernel kernel)
{
    if (processorRuns(kernel)) kernelInUse().store(kernel, std::memory_order_relaxed);
}

void narrowRow(int* wide, NarrowCell* narrow, int n)
{
    inKernel(DTLREC_VERSIONS(narrowRow), wide, narrow, n);
}

void widenRow(const NarrowCell* narrow, int* wide, int n)
{
    inKernel(DTLREC_VERSIONS(widenRow), narrow, wide, n);
}

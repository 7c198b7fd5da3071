#include "reconcile/row_sweep.h"

#include <type_traits>

#include "reconcile/row_sweep_loop.h"

namespace {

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
    switch (rowKernelInUse()) {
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

void narrowRow(int* wide, NarrowCell* narrow, int n)
{
    inKernel(DTLREC_VERSIONS(narrowRow), wide, narrow, n);
}

void widenRow(const NarrowCell* narrow, int* wide, int n)
{
    inKernel(DTLREC_VERSIONS(widenRow), narrow, wide, n);
}

// The hot loops over whole rows are compiled once for plain x86-64 or any
// other processor, once for SSE4.2 and once for AVX2; the first use picks
// the widest the processor runs, for every such loop. Every version gives
// the same results.
#pragma once

#include <type_traits>

enum class RowKernel { Plain, Sse4, Avx2 };

// The version the loops use: the widest the processor runs, unless a test
// chose another with useRowKernel.
RowKernel rowKernelInUse();
// Whether this processor and build run kernel.
bool rowKernelRuns(RowKernel kernel);
// Makes the loops use kernel from now on, when the processor runs it; for
// the tests, which compare the versions.
void useRowKernel(RowKernel kernel);

// The versions of the loop `name`, for inKernel: nameLoop, and nameSse4 and
// nameAvx2 where the file is built with them (DTLREC_ROW_KERNELS on x86-64).
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
#define DTLREC_ROW_VERSIONS(name) name##Loop, name##Sse4, name##Avx2
#else
#define DTLREC_ROW_VERSIONS(name) name##Loop, nullptr, nullptr
#endif

// The version of a loop for the kernel in use, as
// versionInUse(DTLREC_ROW_VERSIONS(name)): for loops called many times on
// short lists, which take it once.
template <class Result, class... Args>
auto versionInUse(Result (*plain)(Args...), [[maybe_unused]] std::type_identity_t<Result (*)(Args...)> sse4,
                  [[maybe_unused]] std::type_identity_t<Result (*)(Args...)> avx2)
{
    switch (rowKernelInUse()) {
#if defined(__x86_64__) && defined(DTLREC_ROW_KERNELS)
    case RowKernel::Avx2: return avx2;
    case RowKernel::Sse4: return sse4;
#endif
    default: return plain;
    }
}

// Calls the version of a loop for the kernel in use, as
// inKernel(DTLREC_ROW_VERSIONS(name), arguments...).
template <class Result, class... Args>
Result inKernel(Result (*plain)(Args...), std::type_identity_t<Result (*)(Args...)> sse4,
                std::type_identity_t<Result (*)(Args...)> avx2, std::type_identity_t<Args>... args)
{
    return versionInUse(plain, sse4, avx2)(args...);
}

// The hot loops over whole rows are compiled once for plain x86-64 or any
// other processor, once for SSE4.2 and once for AVX2; the first use picks
// the widest the processor runs, for every such loop. Every version gives
// the same results.
#pragma once

enum class RowKernel { Plain, Sse4, Avx2 };

// The version the loops use: the widest the processor runs, unless a test
// chose another with useRowKernel.
RowKernel rowKernelInUse();
// Whether this processor and build run kernel.
bool rowKernelRuns(RowKernel kernel);
// Makes the loops use kernel from now on, when the processor runs it; for
// the tests, which compare the versions.
void useRowKernel(RowKernel kernel);

// How much memory the process may still take: the machine's available
// memory, or what is left under a limit set on the process (ulimit -v),
// whichever is smaller.
#pragma once

#include <cstddef>

size_t availableMemoryBytes();

// Whole mebibytes, rounded up, for messages.
size_t mebibytes(size_t bytes);

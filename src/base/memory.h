// How much memory the process may still take: the machine's available
// memory, or what is left under a limit set on the process (ulimit -v),
// whichever is smaller.
#pragma once

#include <cstddef>

size_t availableMemoryBytes();

// Tables smaller than this are not checked against the available memory:
// reading the machine's figures costs more than a small tree's tables.
constexpr size_t smallTableBytes = size_t(16) << 20;

// Whole mebibytes, rounded up, for messages.
size_t mebibytes(size_t bytes);

// Giving the pages of a large block back to the system before it is freed.
// The system clears every page it takes back, one thread at a time when the
// block is freed whole: a table of a gigabyte takes a quarter of a second
// there, which several threads share when each gives back part of it.
#pragma once

#include <cstddef>

// Gives the whole pages of bytes bytes from data back on threads threads
// (those that can be started), where the system allows it; the block's
// contents are lost, and it is to be freed right after.
void releasePages(void* data, size_t bytes, int threads);

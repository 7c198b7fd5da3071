/*
 * Cuts the whole pages inside a block into page-aligned parts, one per thread, and drops each with
 * madvise; elsewhere than on Linux, or with fewer than two threads, it does nothing.
 */
#include "reconcile/page_release.h"

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void releasePages(void* data, size_t bytes, int threads)
{
#if defined(__linux__)
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The start rounds up and the end down, so pages shared with neighbouring data are kept: with
    // 4096-byte pages, a block from 5000 to 20000 gives back 8192 to 16384.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) / page * page;
    if (threads < 2 || end <= begin) return;
    const uintptr_t part = ((end - begin) / static_cast<uintptr_t>(threads) + page - 1) / page * page;
    auto release = [=](int t) {
        const uintptr_t from = begin + part * static_cast<uintptr_t>(t);
        // As part is rounded up, the last parts may begin at or past end.
        if (from < end) madvise(reinterpret_cast<void*>(from), std::min(part, end - from), MADV_DONTNEED);
    };
    std::vector<std::thread> helpers;
    int t = 1;
    for (; t < threads; ++t) {
        try {
            helpers.emplace_back(release, t);
        } catch (const std::system_error&) {
            break;
        }
    }
    // The parts of threads that could not start are the caller's.
    for (int rest = t; rest < threads; ++rest) release(rest);
    release(0);
    for (std::thread& helper : helpers) helper.join();
#else
    (void)data;
    (void)bytes;
    (void)threads;
#endif
}

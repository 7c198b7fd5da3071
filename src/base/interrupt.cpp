#include "base/interrupt.h"

#include <atomic>

namespace {

// Lock-free, so that a signal handler may touch them, and atomic, so that
// the worker threads read them without a race.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> deferring{false};
std::atomic<bool> requested{false};

}  // namespace

void stopBetweenTrees() noexcept { deferring.store(true); }

bool requestStop() noexcept { return deferring.load() && !requested.exchange(true); }

bool stopRequested() noexcept { return requested.load(std::memory_order_relaxed); }

void stopIfInterrupted()
{
    if (stopRequested()) throw Interrupted();
}

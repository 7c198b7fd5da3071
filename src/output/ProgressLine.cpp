/*
 * Keeps a status line on standard error that treeDone redraws in place and erase removes; the
 * drawn flag tells both whether a line is on the screen.
 */
#include "output/ProgressLine.h"

#include <string>
#include <unistd.h>

#include "base/elapsed_text.h"

ProgressLine::ProgressLine(size_t totalTrees, bool quiet) : shown(!quiet && isatty(STDERR_FILENO)), total(totalTrees)
{
}

void ProgressLine::treeDone()
{
    ++done;
    if (!shown) return;
    const Clock::time_point now = Clock::now();
    // The first and the last tree are drawn even within the 200 ms, so the line does not stop
    // short of the full count.
    if (drawn && now - lastDrawn < std::chrono::milliseconds(200) && done < total) return;
    lastDrawn = now;
    const double elapsed = std::chrono::duration<double>(now - start).count();
    // With 20 of 100 trees done in 10 s, 0.5 s per tree times 80 gives 40 s left.
    const double left = elapsed / static_cast<double>(done) * static_cast<double>(total - done);
    const std::string line = "\r\033[K" + std::to_string(done) + " of " + std::to_string(total) +
                             " gene trees, " + elapsedText(static_cast<unsigned long>(elapsed)) +
                             " elapsed, about " + elapsedText(static_cast<unsigned long>(left + 0.5)) +
                             " left";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    drawn = true;
}

void ProgressLine::erase()
{
    if (!drawn) return;
    static const char clear[] = "\r\033[K";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, clear, sizeof clear - 1);
    drawn = false;
}

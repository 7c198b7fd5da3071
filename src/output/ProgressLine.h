// One self-updating line on the error stream while the gene trees are
// reconciled: trees done of total, elapsed time and the time left. Shown only
// when the error stream is a terminal and the run is not quiet, so that no
// file or pipe ever receives it.
#pragma once

#include <chrono>
#include <cstddef>

class ProgressLine {
public:
    ProgressLine(size_t total, bool quiet);
    ~ProgressLine() { erase(); }

    // One more tree is done; redraws the line at most a few times a second.
    void treeDone();
    // Removes the line, as before anything else is written to the terminal.
    void erase();

private:
    using Clock = std::chrono::steady_clock;

    bool shown;
    bool drawn = false;
    size_t done = 0;
    size_t total;
    Clock::time_point start = Clock::now();
    Clock::time_point lastDrawn{};
};

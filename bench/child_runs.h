// Whole dtlrec runs as child processes of a benchmark: this program started
// again in its child mode, which calls the program's main, so that the peak
// resident memory measured is the run's own.
#pragma once

#include <string>
#include <vector>

struct Measure {
    bool tried = false;
    bool finished = false;
    std::vector<double> seconds;  // sorted
    long peakKiB = 0;
};

// Whether the arguments ask for child mode: "--child scan|fast" followed by
// the arguments of dtlrec.
bool isChild(int argc, char** argv);
// Child mode: the run, with the recipient search asked for; its exit status.
int runChild(int argc, char** argv);

// repeat runs of dtlrec with these arguments, each stopped after limit
// seconds (0: no limit); unfinished when one fails or passes the limit.
Measure measure(bool scan, const std::vector<std::string>& dtlrecArgs, int limit, int repeat);

// "min / median s", "> limit s" or "failed"; "-" when not tried.
std::string timeText(const Measure& m, int limit);
// The peak in MiB, "-" when unfinished.
std::string memoryText(const Measure& m);

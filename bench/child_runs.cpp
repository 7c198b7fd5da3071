/*
 * Measures whole runs by starting the current executable again with --child, an engine word and
 * the run's arguments. measure makes such runs one after another and gathers their times and
 * highest peak; in the restarted process isChild recognises the form and runChild turns it back
 * into a plain dtlrec command line. The two text functions format the result.
 */
#include "child_runs.h"

#include "bench_io.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/driver.h"
#include "reconcile/reference/ReferenceEngine.h"

namespace {

// One run in a child process (limit 0: no time limit); false when it
// failed or passed the limit.
bool runOnce(bool scan, const std::vector<std::string>& dtlrecArgs, int limit, double& seconds, long& peakKiB)
{
    // isChild and runChild read these words by position: --child at index 1, the engine at 2,
    // dtlrec's own arguments from 3 on.
    std::vector<std::string> words{"whole_runs", "--child", scan ? "scan" : "fast"};
    words.insert(words.end(), dtlrecArgs.begin(), dtlrecArgs.end());
    const ChildRun run = runChildProcess("/proc/self/exe", words, static_cast<unsigned int>(limit));
    seconds = run.wall;
    peakKiB = run.peakKiB;
    return run.succeeded;
}

}  // namespace

bool isChild(int argc, char** argv) { return argc >= 3 && std::strcmp(argv[1], "--child") == 0; }

int runChild(int argc, char** argv)
{
    const bool scan = std::strcmp(argv[2], "scan") == 0;
    std::vector<char*> args{const_cast<char*>("dtlrec")};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    const int status =
        runProgram(static_cast<int>(args.size()), args.data(), scan ? referenceEngines() : reconcilers());
    std::cout.flush();
    return status;
}

Measure measure(bool scan, const std::vector<std::string>& dtlrecArgs, int limit, int repeat)
{
    Measure m;
    m.tried = true;
    for (int i = 0; i < repeat; ++i) {
        double seconds = 0;
        long peak = 0;
        // The first failure ends the series: finished stays false and the remaining repeats are
        // not run.
        if (!runOnce(scan, dtlrecArgs, limit, seconds, peak)) return m;
        m.seconds.push_back(seconds);
        m.peakKiB = std::max(m.peakKiB, peak);
    }
    std::sort(m.seconds.begin(), m.seconds.end());
    m.finished = true;
    return m;
}

std::string timeText(const Measure& m, int limit)
{
    if (!m.tried) return "-";
    if (!m.finished) return limit > 0 ? "> " + std::to_string(limit) + " s" : "failed";
    char text[64];
    // seconds is sorted by now, so the front is the minimum; the median is the element at size /
    // 2, the third of four.
    if (m.seconds.size() == 1) std::snprintf(text, sizeof text, "%.2f s", m.seconds[0]);
    else std::snprintf(text, sizeof text, "%.2f / %.2f s", m.seconds.front(), m.seconds[m.seconds.size() / 2]);
    return text;
}

std::string memoryText(const Measure& m)
{
    if (!m.finished) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", m.peakKiB / 1024.0);
    return text;
}


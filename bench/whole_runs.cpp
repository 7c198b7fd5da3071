// Wall time and peak memory of whole dtlrec runs on generated gene families
// (one species tree of K leaves, one gene tree of G = K leaves), with the
// fast recipient search and with the reference scan.
//
//   whole_runs [--sizes 250,500,1000,2000,4000] [--configs 0,1,2,3,4,5,6,7,8]
//              [--limit 60] [--repeat 1] [--seed 1] [--dir DIR] [--fast-only]
//
// Every run is a child process (this program started again in its child
// mode, which calls the program's main), so that the peak resident memory
// reported is the run's own. Fast runs are repeated --repeat times and the
// time column gives the minimum and the median; scan runs are made once,
// stopped after --limit seconds, and given up for larger sizes once they
// pass it. The outputs of both are compared byte for byte.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "bench_io.h"
#include "family_generator.h"

namespace {

struct Configuration {
    const char* name;
    bool lengths;
    bool unrooted;
    int type;
    const char* recipients;  // the rule of --recipients
};

// The incomparable rule does not read branch lengths, so its trees have none.
const Configuration configurations[] = {
    {"type 0, lengths, rooted", true, false, 0, "time"},
    {"type 0, no lengths, rooted", false, false, 0, "time"},
    {"type 1, lengths, rooted", true, false, 1, "time"},
    {"type 0, lengths, unrooted", true, true, 0, "time"},
    {"type 0, no lengths, unrooted", false, true, 0, "time"},
    {"type 1, lengths, unrooted", true, true, 1, "time"},
    {"type 0, incomparable, rooted", false, false, 0, "incomparable"},
    {"type 1, incomparable, rooted", false, false, 1, "incomparable"},
    {"type 0, incomparable, unrooted", false, true, 0, "incomparable"},
};

struct Measure {
    bool tried = false;
    bool finished = false;
    std::vector<double> seconds;
    long peakKiB = 0;
};

// Child mode: "--child scan|fast" followed by the arguments of dtlrec.
int runChild(int argc, char** argv)
{
    const bool scan = std::strcmp(argv[2], "scan") == 0;
    std::vector<char*> args{const_cast<char*>("dtlrec")};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    const int status = runProgram(static_cast<int>(args.size()), args.data(),
                                  scan ? RecipientSearchKind::ReferenceScan : RecipientSearchKind::Fast);
    std::cout.flush();
    return status;
}

// One run in a child process (limit 0: no time limit); false when it
// failed or passed the limit.
bool runOnce(bool scan, const std::vector<std::string>& dtlrecArgs, int limit, double& seconds, long& peakKiB)
{
    std::vector<std::string> words{"whole_runs", "--child", scan ? "scan" : "fast"};
    words.insert(words.end(), dtlrecArgs.begin(), dtlrecArgs.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        alarm(static_cast<unsigned int>(limit));
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Measure measure(bool scan, const std::vector<std::string>& dtlrecArgs, int limit, int repeat)
{
    Measure m;
    m.tried = true;
    for (int i = 0; i < repeat; ++i) {
        double seconds = 0;
        long peak = 0;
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return runChild(argc, argv);

    std::vector<int> sizes{250, 500, 1000, 2000, 4000}, chosen{0, 1, 2, 3, 4, 5, 6, 7, 8};
    int limit = 60, repeat = 1;
    unsigned long seed = 1;
    std::string dir = "/tmp/dtlrec_whole_runs";
    bool fastOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (word == "--fast-only") {
            fastOnly = true;
            continue;
        }
        if (word == "--sizes") sizes = parseList(value);
        else if (word == "--configs") chosen = parseList(value);
        else if (word == "--limit") limit = std::atoi(value);
        else if (word == "--repeat") repeat = std::max(1, std::atoi(value));
        else if (word == "--seed") seed = std::strtoul(value, nullptr, 10);
        else if (word == "--dir") dir = value;
        else {
            std::cerr << "unknown argument " << word << '\n';
            return 2;
        }
        ++i;
    }
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 1;

    std::printf("%-6s %-30s %-16s %-11s %-10s %-11s %-9s %s\n", "K=G", "configuration", "fast time", "fast memory",
                "scan time", "scan memory", "speed-up", "same output");
    std::vector<bool> scanGivenUp(std::size(configurations), fastOnly);
    for (const int size : sizes) {
        FamilyGenerator generator(size, static_cast<uint32_t>(seed));
        const std::string genes = generator.geneNewick(size);
        for (const int c : chosen) {
            const Configuration& config = configurations[c];
            const std::string stem = dir + "/k" + std::to_string(size) + "-" + std::to_string(c);
            std::ofstream(stem + ".in") << generator.speciesNewick(config.lengths) << '\n'
                                        << (config.unrooted ? "[&U]" : "") << genes << '\n';
            auto args = [&](const std::string& which) {
                return std::vector<std::string>{"-i", stem + ".in", "-o", stem + "." + which + ".out", "--seed", "1",
                                                "-q", "--type", std::to_string(config.type), "--recipients",
                                                config.recipients};
            };
            const Measure fast = measure(false, args("fast"), 0, repeat);
            Measure scan;
            if (!scanGivenUp[c]) {
                scan = measure(true, args("scan"), limit, 1);
                scanGivenUp[c] = !scan.finished;
            }
            std::string speedUp = "-", same = "-";
            if (fast.finished && scan.finished) {
                char text[32];
                std::snprintf(text, sizeof text, "%.0fx", scan.seconds.front() / fast.seconds.front());
                speedUp = text;
                same = readAll(stem + ".fast.out") == readAll(stem + ".scan.out") ? "yes" : "NO";
            }
            std::printf("%-6d %-30s %-16s %-11s %-10s %-11s %-9s %s\n", size, config.name,
                        timeText(fast, 0).c_str(), memoryText(fast).c_str(), timeText(scan, limit).c_str(),
                        memoryText(scan).c_str(), speedUp.c_str(), same.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}

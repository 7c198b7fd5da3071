// Wall time and peak memory of whole dtlrec runs on generated gene families
// (one species tree of K leaves, one gene tree of G = K leaves), with the
// program's engine and with the reference engine of the tests, which scans
// for recipients (the "scan" columns).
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
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_io.h"
#include "child_runs.h"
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

}  // namespace

int main(int argc, char** argv)
{
    if (isChild(argc, argv)) return runChild(argc, argv);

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

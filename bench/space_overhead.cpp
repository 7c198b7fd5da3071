// What exploring the optimal reconciliations adds to a run: whole dtlrec runs
// on one generated species tree of K leaves and one gene tree of G = K
// leaves, once as they are, once with --support, and once with --support,
// --median and --sample 10, with the ratios of their times and peak memory
// to the plain run.
//
//   space_overhead [--sizes 1000] [--repeat 5] [--seed 1] [--dir DIR]
//
// Every run is a child process of its own (see child_runs.h); the three kinds
// of run take turns, so that a drift of the machine's speed affects all
// alike. Times are the minimum and the median of the repeats.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "child_runs.h"
#include "family_generator.h"

namespace {

struct Configuration {
    const char* name;
    bool lengths;
    bool unrooted;
    const std::vector<std::string> settings;
};

const Configuration configurations[] = {
    {"type 0, lengths, rooted", true, false, {}},
    {"type 0, no lengths, rooted", false, false, {}},
    {"type 1, lengths, rooted", true, false, {"--type", "1"}},
    {"type 0, lengths, unrooted", true, true, {}},
    {"free losses, no lengths", false, false, {"-L", "0"}},
    {"incomparable, unrooted", false, true, {"--recipients", "incomparable"}},
};

const char* const kinds[] = {"plain", "support", "all"};

std::vector<std::string> spaceArguments(int kind, const std::string& stem)
{
    if (kind == 0) return {};
    if (kind == 1) return {"--support", stem + ".support.tsv"};
    return {"--support", stem + ".support.tsv", "--median", stem + ".median.tsv",
            "--sample", "10", "--sample-file", stem + ".samples.tsv"};
}

std::string ratio(double value, double base)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", value / base);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (isChild(argc, argv)) return runChild(argc, argv);

    std::vector<int> sizes{1000};
    int repeat = 5;
    unsigned long seed = 1;
    std::string dir = "/tmp/dtlrec_space_overhead";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string word = argv[i];
        if (word == "--sizes") {
            sizes.clear();
            std::stringstream list(argv[i + 1]);
            for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atoi(item.c_str()));
        } else if (word == "--repeat") {
            repeat = std::max(1, std::atoi(argv[i + 1]));
        } else if (word == "--seed") {
            seed = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (word == "--dir") {
            dir = argv[i + 1];
        } else {
            std::cerr << "unknown argument " << word << '\n';
            return 2;
        }
    }
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 1;

    std::printf("%-6s %-28s %-8s %-16s %-11s %-11s %s\n", "K=G", "configuration", "run", "time", "memory",
                "time ratio", "memory ratio");
    for (const int size : sizes) {
        FamilyGenerator generator(size, static_cast<uint32_t>(seed));
        const std::string genes = generator.geneNewick(size);
        for (const Configuration& config : configurations) {
            const std::string stem = dir + "/k" + std::to_string(size);
            std::ofstream(stem + ".in") << generator.speciesNewick(config.lengths) << '\n'
                                        << (config.unrooted ? "[&U]" : "") << genes << '\n';
            Measure measures[3];
            for (int r = 0; r < repeat; ++r)
                for (int kind = 0; kind < 3; ++kind) {
                    std::vector<std::string> args{"-i", stem + ".in", "-o", stem + ".out", "--seed", "1", "-q",
                                                  "--threads", "1"};
                    args.insert(args.end(), config.settings.begin(), config.settings.end());
                    const std::vector<std::string> space = spaceArguments(kind, stem);
                    args.insert(args.end(), space.begin(), space.end());
                    const Measure once = measure(false, args, 0, 1);
                    Measure& all = measures[kind];
                    all.tried = true;
                    all.finished = (r == 0 || all.finished) && once.finished;
                    all.seconds.insert(all.seconds.end(), once.seconds.begin(), once.seconds.end());
                    all.peakKiB = std::max(all.peakKiB, once.peakKiB);
                }
            for (int kind = 0; kind < 3; ++kind) {
                Measure& m = measures[kind];
                std::sort(m.seconds.begin(), m.seconds.end());
                const bool compared = kind > 0 && m.finished && measures[0].finished;
                std::printf("%-6d %-28s %-8s %-16s %-11s %-11s %s\n", size, config.name, kinds[kind],
                            timeText(m, 0).c_str(), memoryText(m).c_str(),
                            compared ? ratio(m.seconds.front(), measures[0].seconds.front()).c_str() : "",
                            compared ? ratio(double(m.peakKiB), double(measures[0].peakKiB)).c_str() : "");
            }
            std::fflush(stdout);
        }
    }
    return 0;
}

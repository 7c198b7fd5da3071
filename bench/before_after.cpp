// Two dtlrec binaries side by side on the same generated families, in one
// run, taking turns so that the machine's drift falls on both alike: wall,
// user and system time, peak memory, the memory and time per table cell
// ((2G - 1) x (2K - 1) cells), the ratio of an unrooted gene tree to a rooted
// one, and the latency of a run on one small tree with all cores against
// --threads 1.
//
//   before_after --before BINARY --after BINARY [--sizes 200,1000,4000]
//                [--repeat 5] [--seed 1] [--dir DIR] [--recipients RULE] [--threads N]
//
// One species tree of K leaves with branch lengths and one gene tree of
// G = K leaves, rooted or marked unrooted, --seed 1, and the recipient rule
// and thread count given (the program's defaults otherwise). The reports of
// both binaries are compared byte for byte.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_io.h"
#include "family_generator.h"

namespace {

struct Sample {
    double wall, user, system;
    long peakKiB;
};

// One run of binary with args; exits the program when it fails.
Sample runOnce(const std::string& binary, std::vector<std::string> args)
{
    args.insert(args.begin(), binary);
    const ChildRun run = runChildProcess(binary, args);
    if (!run.succeeded) {
        std::cerr << binary << " failed\n";
        std::exit(1);
    }
    return {run.wall, run.user, run.system, run.peakKiB};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    std::vector<Sample> samples;

    double wall() const { return median(pick(&Sample::wall)); }
    double minWall() const
    {
        std::vector<double> walls = pick(&Sample::wall);
        return *std::min_element(walls.begin(), walls.end());
    }
    double user() const { return median(pick(&Sample::user)); }
    double system() const { return median(pick(&Sample::system)); }
    long peakKiB() const
    {
        long peak = 0;
        for (const Sample& s : samples) peak = std::max(peak, s.peakKiB);
        return peak;
    }

private:
    std::vector<double> pick(double Sample::*field) const
    {
        std::vector<double> values;
        for (const Sample& s : samples) values.push_back(s.*field);
        return values;
    }
};

// Runs each command repeat times, the commands taking turns.
std::vector<Figures> alternate(const std::vector<std::pair<std::string, std::vector<std::string>>>& commands,
                               int repeat)
{
    std::vector<Figures> figures(commands.size());
    for (int r = 0; r < repeat; ++r)
        for (size_t c = 0; c < commands.size(); ++c)
            figures[c].samples.push_back(runOnce(commands[c].first, commands[c].second));
    return figures;
}


}  // namespace

int main(int argc, char** argv)
{
    std::string before, after, dir = "/tmp/dtlrec_before_after";
    std::vector<int> sizes{200, 1000, 4000};
    int repeat = 5;
    unsigned long seed = 1;
    std::vector<std::string> passed;  // options given to both binaries' runs of the table
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string word = argv[i], value = argv[i + 1];
        if (word == "--before") before = value;
        else if (word == "--after") after = value;
        else if (word == "--sizes") sizes = parseList(value);
        else if (word == "--repeat") repeat = std::max(1, std::atoi(value.c_str()));
        else if (word == "--seed") seed = std::strtoul(value.c_str(), nullptr, 10);
        else if (word == "--dir") dir = value;
        else if (word == "--recipients" || word == "--threads") passed.insert(passed.end(), {word, value});
        else {
            std::cerr << "unknown argument " << word << '\n';
            return 2;
        }
    }
    if (before.empty() || after.empty() || argc % 2 == 0) {
        std::cerr << "usage: before_after --before BINARY --after BINARY [--sizes 200,1000,4000] [--repeat 5] "
                     "[--seed 1] [--dir DIR] [--recipients RULE] [--threads N]\n";
        return 2;
    }
    if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return 1;
    const std::string names[2] = {"before", "after"};
    const std::string binaries[2] = {before, after};

    std::printf("%-5s %-9s %-7s %-17s %-8s %-8s %-5s %-10s %-10s %-8s %s\n", "K=G", "gene tree", "binary",
                "wall min / med", "user", "system", "share", "peak", "bytes/cell", "ns/cell", "same output");
    std::vector<std::string> ratios;
    for (const int size : sizes) {
        FamilyGenerator generator(size, static_cast<uint32_t>(seed));
        const std::string species = generator.speciesNewick(true), genes = generator.geneNewick(size);
        const double cells = double(2 * size - 1) * double(2 * size - 1);
        double rootedWall[2] = {0, 0};
        for (const bool unrooted : {false, true}) {
            const std::string stem = dir + "/k" + std::to_string(size) + (unrooted ? "-unrooted" : "-rooted");
            std::ofstream(stem + ".in") << species << '\n' << (unrooted ? "[&U]" : "") << genes << '\n';
            std::vector<std::pair<std::string, std::vector<std::string>>> commands;
            for (int b = 0; b < 2; ++b) {
                std::vector<std::string> args{"-q", "--seed", "1", "-i", stem + ".in", "-o", stem + "." + names[b]};
                args.insert(args.end(), passed.begin(), passed.end());
                commands.push_back({binaries[b], args});
            }
            const std::vector<Figures> figures = alternate(commands, repeat);
            const bool same = readAll(stem + ".before") == readAll(stem + ".after");
            for (int b = 0; b < 2; ++b) {
                const Figures& f = figures[b];
                const double cpu = f.user() + f.system();
                std::printf("%-5d %-9s %-7s %6.3f / %6.3f s %6.3f s %6.3f s %4.0f%% %6.1f MiB %-10.2f %-8.2f %s\n",
                            size, unrooted ? "unrooted" : "rooted", names[b].c_str(), f.minWall(), f.wall(),
                            f.user(), f.system(), cpu > 0 ? 100 * f.system() / cpu : 0.0, f.peakKiB() / 1024.0,
                            f.peakKiB() * 1024.0 / cells, f.wall() * 1e9 / cells, same ? "yes" : "NO");
                if (!unrooted) rootedWall[b] = f.wall();
                else {
                    char line[128];
                    std::snprintf(line, sizeof line, "%-5d unrooted / rooted, %-6s %.2f", size, names[b].c_str(),
                                  f.wall() / rootedWall[b]);
                    ratios.push_back(line);
                }
            }
        }
    }
    std::printf("\n");
    for (const std::string& line : ratios) std::printf("%s\n", line.c_str());

    // One small rooted tree, all cores against one thread.
    const int small = *std::min_element(sizes.begin(), sizes.end());
    const std::string input = dir + "/k" + std::to_string(small) + "-rooted.in";
    std::vector<std::pair<std::string, std::vector<std::string>>> commands;
    for (int b = 0; b < 2; ++b) {
        commands.push_back({binaries[b], {"-q", "--seed", "1", "-i", input, "-o", "/dev/null"}});
        commands.push_back({binaries[b], {"-q", "--seed", "1", "--threads", "1", "-i", input, "-o", "/dev/null"}});
    }
    const std::vector<Figures> latency = alternate(commands, std::max(repeat, 41));
    std::printf("\none tree of %d x %d, median wall: all cores / --threads 1\n", small, small);
    for (int b = 0; b < 2; ++b)
        std::printf("%-7s %.4f s / %.4f s = %.2f\n", names[b].c_str(), latency[2 * b].wall(), latency[2 * b + 1].wall(),
                    latency[2 * b].wall() / latency[2 * b + 1].wall());
    return 0;
}

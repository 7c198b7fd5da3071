// What the machine-readable outputs add to a run: whole dtlrec runs on
// generated gene families, once writing only the report and once writing the
// report and the four files (--recphyloxml, --events, --transfers,
// --species-counts), with the ratio of their times.
//
//   outputs_overhead [--repeat 5] [--seed 1] [--threads N] [--dir DIR]
//
// Every run is a child process of its own (a fork that calls the program's
// main), so that each starts from fresh settings; the two kinds of run take
// turns, so that a drift of the machine's speed affects both alike. The time
// columns give the minimum and the median of the repeats.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "family_generator.h"

namespace {

struct Workload {
    const char* name;
    int species, genes, families;
    bool unrooted, summary;
};

// Many small families make the writing weigh most against the reconciling.
const Workload workloads[] = {
    {"2000 families of 30 on 50", 50, 30, 2000, false, false},
    {"2000 families of 30 on 50, -s", 50, 30, 2000, false, true},
    {"500 families of 100 on 200", 200, 100, 500, false, false},
    {"500 unrooted of 100 on 200", 200, 100, 500, true, false},
    {"20 families of 1000 on 1000", 1000, 1000, 20, false, false},
};

// Seconds of one run, or a negative value when it failed.
double timeRun(const std::vector<std::string>& dtlrecArgs)
{
    // The child must not inherit unwritten lines of this program.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> words{"dtlrec"};
        words.insert(words.end(), dtlrecArgs.begin(), dtlrecArgs.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int status = runProgram(static_cast<int>(words.size()), argv.data());
        std::cout.flush();
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

struct Times {
    std::vector<double> seconds;
    double min() const { return *std::min_element(seconds.begin(), seconds.end()); }
    double median() const
    {
        std::vector<double> s = seconds;
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

std::string timesText(const Times& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.3f / %.3f s", t.min(), t.median());
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    int repeat = 5;
    unsigned long seed = 1;
    std::string threads, dir = "/tmp/dtlrec_outputs_overhead";
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (word == "--repeat") repeat = std::max(1, std::atoi(value)), ++i;
        else if (word == "--seed") seed = std::strtoul(value, nullptr, 10), ++i;
        else if (word == "--threads") threads = value, ++i;
        else if (word == "--dir") dir = value, ++i;
        else {
            std::cerr << "unknown argument " << word << '\n';
            return 2;
        }
    }
    std::filesystem::create_directories(dir);

    std::printf("%-32s %-20s %-20s %-9s %s\n", "workload", "report only", "report and files", "ratio",
                "files written");
    for (const Workload& w : workloads) {
        FamilyGenerator generator(w.species, static_cast<uint32_t>(seed));
        const std::string input = dir + "/input.txt";
        {
            std::ofstream out(input);
            out << generator.speciesNewick(true) << '\n';
            for (int f = 0; f < w.families; ++f) out << (w.unrooted ? "[&U]" : "") << generator.geneNewick(w.genes) << '\n';
        }
        std::vector<std::string> plain{"-q", "--seed", "1", "-i", input, "-o", dir + "/report.txt"};
        if (w.summary) plain.push_back("-s");
        if (!threads.empty()) plain.insert(plain.end(), {"--threads", threads});
        std::vector<std::string> withFiles = plain;
        withFiles.insert(withFiles.end(), {"--recphyloxml", dir + "/out.xml", "--events", dir + "/events.tsv",
                                           "--transfers", dir + "/transfers.tsv", "--species-counts",
                                           dir + "/counts.tsv"});
        Times reportOnly, reportAndFiles;
        for (int r = 0; r < repeat; ++r) {
            const double a = timeRun(plain), b = timeRun(withFiles);
            if (a < 0 || b < 0) {
                std::cerr << "a run failed: " << w.name << '\n';
                return 1;
            }
            reportOnly.seconds.push_back(a);
            reportAndFiles.seconds.push_back(b);
        }
        uintmax_t bytes = 0;
        for (const char* file : {"/out.xml", "/events.tsv", "/transfers.tsv", "/counts.tsv"})
            bytes += std::filesystem::file_size(dir + file);
        char ratio[16], size[32];
        std::snprintf(ratio, sizeof ratio, "%.2fx", reportAndFiles.median() / reportOnly.median());
        std::snprintf(size, sizeof size, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
        std::printf("%-32s %-20s %-20s %-9s %s\n", w.name, timesText(reportOnly).c_str(),
                    timesText(reportAndFiles).c_str(), ratio, size);
        std::fflush(stdout);
    }
    return 0;
}

// libFuzzer target over the merge: the input is the shard file of a folder
// (its shard.txt), and the whole program merges that one folder over a fixed
// run, the trees of examples/basic.txt with --seed 1. Each input is merged
// under every setting of kSettings, since a shard's fingerprint holds the
// settings that shape its records (a real shard matches one of them), and
// each time twice: as it is, and with its checksums made right again
// ("sealed"), so that a changed record reaches the checks behind the
// checksums instead of ending at them.
//
// Every merge must end with status 0 (3 under --keep-going) and only warnings
// on the error stream, or with status 1 and one error line after them;
// anything else aborts, as do sanitizer reports.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/driver.h"
#include "shards/checksum.h"

namespace {

namespace fs = std::filesystem;

// Larger shard files are skipped: the fixed run's records are a few hundred bytes.
constexpr size_t RUN_LIMIT = 8192;

const char* const kTrees = "((a,b),(c,d));\n[&R] (((a,b),c),(d,a));\n[&U] ((a,c),(b,d));\n";

// The options beside the merge, by what a shard's fingerprint holds of them.
const std::vector<std::vector<std::string>> kSettings = {
    {},
    {"--support", "support.tsv"},
    {"--support", "support.tsv", "--sample", "2", "--sample-file", "samples.tsv", "--median", "median.tsv",
     "--keep-going"},
};

fs::path folder;  // made once per process; its out/ is emptied before each run

[[noreturn]] void finding(const std::string& what, const std::string& detail)
{
    std::fprintf(stderr, "\n==shard_merge_fuzzer== %s\n%s\n", what.c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

void writeFile(const fs::path& name, const std::string& text)
{
    std::ofstream out(name, std::ios::binary);
    out << text;
    if (!out.flush()) finding("cannot write " + name.string(), "");
}

// The shard file with every record's sum line and the end line computed
// again from the lines as they are; a last record without a sum gets one.
std::string sealed(const std::string& shard)
{
    std::string result;
    Checksum file, record;
    long long records = 0;
    bool open = false;
    std::istringstream lines(shard);
    auto addSum = [&] {
        const std::string line = "sum\t" + record.hex() + '\n';
        file.add(line);
        result += line;
        record = Checksum();
        open = false;
        ++records;
    };
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("end", 0) == 0) continue;
        if (line.rfind("sum", 0) == 0) {
            addSum();
            continue;
        }
        line += '\n';
        record.add(line);
        file.add(line);
        result += line;
        open = true;
    }
    if (open) addSum();
    return result + "end\t" + std::to_string(records - 1) + '\t' + file.hex() + '\n';
}

struct Outcome {
    int status = -1;
    std::string err;
};

Outcome merge(const std::string& shard, const std::vector<std::string>& settings)
{
    const fs::path out = folder / "out";
    fs::remove_all(out);
    fs::create_directory(out);
    writeFile(folder / "shard" / "shard.txt", shard);

    std::vector<std::string> words{"dtlrec", "-q", "--seed", "1", "-i", (folder / "in.txt").string(), "--merge",
                                   (folder / "shard").string()};
    for (const char* option : {"-o", "--events", "--transfers", "--species-counts", "--recphyloxml", "--svg"})
        words.insert(words.end(), {option, (out / (std::string(option + 2) + ".out")).string()});
    for (size_t i = 0; i < settings.size(); ++i)
        words.push_back(settings[i].find('.') == std::string::npos ? settings[i] : (out / settings[i]).string());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::ostringstream output, err;
    std::streambuf* const coutBuffer = std::cout.rdbuf(output.rdbuf());
    std::streambuf* const cerrBuffer = std::cerr.rdbuf(err.rdbuf());
    // The program's handler of the interrupt signal gives way to libFuzzer's again afterwards.
    struct sigaction interrupt {};
    sigaction(SIGINT, nullptr, &interrupt);
    Outcome outcome;
    outcome.status = runProgram(static_cast<int>(argv.size()) - 1, argv.data());
    sigaction(SIGINT, &interrupt, nullptr);
    std::cout.rdbuf(coutBuffer);
    std::cerr.rdbuf(cerrBuffer);
    std::cout.clear();
    std::cerr.clear();
    outcome.err = err.str();
    return outcome;
}

// Success (3 under --keep-going) with only warnings, or status 1 with
// warnings and then the error.
void checkSound(const Outcome& outcome, bool keepGoing, const std::string& shard)
{
    size_t at = 0;
    while (outcome.err.compare(at, 9, "WARNING: ") == 0) {
        const size_t end = outcome.err.find('\n', at);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    const std::string rest = outcome.err.substr(at);
    const bool success = outcome.status == 0 || (keepGoing && outcome.status == 3);
    const bool sound = success ? rest.empty()
                               : outcome.status == 1 && rest.rfind("ERROR: ", 0) == 0 && rest.back() == '\n';
    if (!sound)
        finding("status " + std::to_string(outcome.status) + " with this error stream",
                outcome.err + "\n-- shard.txt:\n" + shard);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/dtlrec_shard_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) finding("cannot make a temporary folder", "");
    folder = pattern;
    fs::create_directory(folder / "shard");
    writeFile(folder / "in.txt", kTrees);
    std::atexit([] { fs::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > RUN_LIMIT) return 0;
    const std::string shard(reinterpret_cast<const char*>(data), size);
    const std::string resealed = sealed(shard);
    for (const std::vector<std::string>& settings : kSettings) {
        const bool keepGoing = !settings.empty() && settings.back() == "--keep-going";
        checkSound(merge(shard, settings), keepGoing, shard);
        if (resealed != shard) checkSound(merge(resealed, settings), keepGoing, resealed);
    }
    return 0;
}

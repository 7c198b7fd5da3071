// libFuzzer target over the whole program: runProgram, in this process, with
// every output file and options chosen by the first bytes of the input; the
// rest of the input holds the trees (standard input or the -i file) and, for
// --map, the map file.
//
// Layout of an input (missing header bytes read as 0):
//   byte 0  flags: 1 -q, 2 -s, 4 trees in the -i file (else standard input),
//           8 --threads 2 (else 1), 16 --recipients given, 32 it is
//           incomparable (else time), 64 long option names (--quiet,
//           --input, ...), 128 values as the next word where possible
//           ("-D 4"; else "-D=4")
//   byte 1  flags: 1 -D, 2 -T, 4 -L, 8 --type, 16 --thr, 32 --add given,
//           64 a leaf mapping given, 128 it is --sep (else --map)
//   bytes 2-7  values of -D, -T, -L, --type, --thr, --add (see valueText)
//   byte 8  the --sep character (see separatorText)
//   byte 9  the --seed, 0 to 255 (a seed is always given: runs must repeat)
//   byte 10 low four bits, an extra word: 1 -v, 2 -h, 3 an unknown option,
//           4 a second --seed; bit 16: the second run (below) is made by
//           the reference engine instead of the program's
//   byte 11 on: the trees; with --map, the text after the first "%%" is the
//           map file.
//
// Each input runs twice, with --threads 1 and 2 (the run asked for first),
// and both runs must give the same bytes on both streams and in every file:
// the output is the same for every thread count and both engines,
// and a run leaves nothing behind in the process that changes the next. Every run must end with status
// 0 and only warnings on the error stream, or with status 1 and one error
// line after them; anything else aborts, as do sanitizer reports.
//
// With DTLREC_FUZZ_SHOW set in the environment, each input's command line and
// files are printed before it runs, to turn a finding into a test.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/driver.h"
#include "reconcile/reference/ReferenceEngine.h"

namespace {

// Larger inputs are skipped: the run's tables grow with the product of the trees.
constexpr size_t RUN_LIMIT = 2000;
constexpr size_t HEADER = 11;

std::string folder;  // made once per process, emptied before each run

// Files the harness writes for the program to read; the rest are its outputs.
const char* const kInputFile = "in.txt";
const char* const kMapFile = "map.txt";

[[noreturn]] void finding(const std::string& what, const std::string& detail = "")
{
    std::fprintf(stderr, "\n==command_line_fuzzer== %s\n%s\n", what.c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

void removeFolderEntries()
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) finding("cannot open the temporary folder " + folder, std::strerror(errno));
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names)
        if (unlink((folder + "/" + name).c_str()) != 0) finding("cannot remove " + name, std::strerror(errno));
}

void removeFolder()
{
    if (folder.empty()) return;
    removeFolderEntries();
    rmdir(folder.c_str());
}

std::string path(const std::string& name) { return folder + "/" + name; }

void writeFile(const std::string& name, const std::string& text)
{
    std::ofstream out(path(name), std::ios::binary);
    out << text;
    if (!out.flush()) finding("cannot write " + name);
}

// Every file in the folder by name, the harness' own ones too.
std::map<std::string, std::string> folderFiles()
{
    std::map<std::string, std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir) finding("cannot open the temporary folder " + folder, std::strerror(errno));
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::ifstream in(path(name), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    closedir(dir);
    return files;
}

// Small numbers mostly; else the ends of the int range, the unreachable mark
// and its neighbours, and words that are no number at all.
std::string valueText(uint8_t byte)
{
    static const char* const special[] = {
        "-1",       "-2",         "-3",           "-10",         "2147483647", "-2147483648", "214748364",
        "-214748364", "214748363", "-214748363",  "107374182",   "-107374182", "1000000",     "-1000000",
        "2147483648", "-2147483649", "99999999999999999999", "", "x",         "3x",          " 3",
        "+3",       "0x10",       "1e2",          "3.5",         "-0",         "46341",       "65536",
        "1073741823", "715827882",
    };
    if (byte < 0x80) return std::to_string(byte & 0x0F);
    return special[(byte & 0x7F) % std::size(special)];
}

std::string separatorText(uint8_t byte)
{
    if (byte == 0xFF) return "";
    if (byte == 0xFE) return "__";
    if (byte < 0x80) return std::string(1, "_-.|a1 "[byte % 7]);
    return std::string(1, static_cast<char>(byte));  // one byte that is not ASCII
}

struct Case {
    std::vector<std::string> args;  // without the program name
    std::string standardInput;
    std::optional<std::string> inputFile;  // written when -i is given
    std::optional<std::string> mapFile;
};

Case decode(const uint8_t* data, size_t size, int threads)
{
    uint8_t header[HEADER] = {};
    std::memcpy(header, data, size < HEADER ? size : HEADER);
    const std::string body = size > HEADER ? std::string(reinterpret_cast<const char*>(data) + HEADER, size - HEADER) : "";
    const uint8_t a = header[0], b = header[1];
    const bool longNames = a & 64, separateWords = a & 128;

    Case c;
    auto option = [&](const std::string& word, const std::string& value) {
        if (separateWords && !value.empty() && value[0] != '-') {
            c.args.push_back(word);
            c.args.push_back(value);
        } else {
            c.args.push_back(word + "=" + value);
        }
    };
    auto named = [&](const char* shortForm, const char* longForm) { return longNames ? longForm : shortForm; };

    if (a & 1) c.args.push_back(named("-q", "--quiet"));
    if (a & 2) c.args.push_back(named("-s", "--summary"));
    std::string trees = body;
    if (b & 64) {
        if (b & 128) {
            option("--sep", separatorText(header[8]));
        } else {
            const size_t split = body.find("%%");
            trees = body.substr(0, split);
            c.mapFile = split == std::string::npos ? "" : body.substr(split + 2);
            option("--map", path(kMapFile));
        }
    }
    if (a & 4) {
        option(named("-i", "--input"), path(kInputFile));
        c.inputFile = trees;
    } else {
        c.standardInput = trees;
    }
    option(named("-o", "--output"), path("report.txt"));
    option("--events", path("events.tsv"));
    option("--transfers", path("transfers.tsv"));
    option("--species-counts", path("counts.tsv"));
    option("--recphyloxml", path("trees.xml"));
    option("--svg", path("picture.svg"));
    if (b & 1) option("-D", valueText(header[2]));
    if (b & 2) option("-T", valueText(header[3]));
    if (b & 4) option("-L", valueText(header[4]));
    if (b & 8) option("--type", header[5] < 0xC0 ? std::to_string(header[5] % 3) : valueText(header[5]));
    if (b & 16) option("--thr", valueText(header[6]));
    if (b & 32) option("--add", valueText(header[7]));
    if (a & 16) option("--recipients", a & 32 ? "incomparable" : "time");
    option("--threads", std::to_string(threads));
    option("--seed", std::to_string(header[9]));
    switch (header[10] % 16) {
        case 1: c.args.push_back(named("-v", "--version")); break;
        case 2: c.args.push_back(named("-h", "--help")); break;
        case 3: c.args.push_back("--no-such-option"); break;
        case 4: option("--seed", "1"); break;
        default: break;
    }
    return c;
}

struct Outcome {
    int status = -1;
    std::string out, err;
    std::map<std::string, std::string> files;
};

// The time line of standard output depends on the clock.
std::string withoutTime(const std::string& out)
{
    std::string kept;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("time: ", 0) == 0) line = "time: (masked)";
        kept += line + '\n';
    }
    return kept;
}

std::string quoted(const std::string& text)
{
    std::string shown;
    for (unsigned char ch : text) {
        if (ch == '\n') shown += "\\n\n";
        else if (ch == '\\') shown += "\\\\";
        else if (ch < 0x20 || ch >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            shown += hex;
        } else shown += static_cast<char>(ch);
    }
    return shown;
}

void show(const Case& c)
{
    std::string text = "dtlrec";
    for (const std::string& arg : c.args) text += " '" + quoted(arg) + "'";
    text += "\n-- standard input:\n" + quoted(c.standardInput);
    if (c.inputFile) text += "\n-- " + std::string(kInputFile) + ":\n" + quoted(*c.inputFile);
    if (c.mapFile) text += "\n-- " + std::string(kMapFile) + ":\n" + quoted(*c.mapFile);
    std::fprintf(stderr, "%s\n", text.c_str());
}

Outcome run(const Case& c, const TreeEngineKind& engines)
{
    removeFolderEntries();
    if (c.inputFile) writeFile(kInputFile, *c.inputFile);
    if (c.mapFile) writeFile(kMapFile, *c.mapFile);
    if (std::getenv("DTLREC_FUZZ_SHOW")) show(c);

    std::vector<std::string> words{"dtlrec"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The program's three streams are strings of this run; its handler of
    // the interrupt signal gives way to libFuzzer's again afterwards.
    std::istringstream in(c.standardInput);
    std::ostringstream out, err;
    std::streambuf* const cinBuffer = std::cin.rdbuf(in.rdbuf());
    std::streambuf* const coutBuffer = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const cerrBuffer = std::cerr.rdbuf(err.rdbuf());
    std::cin.clear();
    std::cout.clear();
    std::cerr.clear();
    struct sigaction interrupt {};
    sigaction(SIGINT, nullptr, &interrupt);

    Outcome outcome;
    outcome.status = runProgram(static_cast<int>(argv.size()) - 1, argv.data(), engines);

    sigaction(SIGINT, &interrupt, nullptr);
    std::cin.rdbuf(cinBuffer);
    std::cout.rdbuf(coutBuffer);
    std::cerr.rdbuf(cerrBuffer);
    std::cin.clear();
    std::cout.clear();
    std::cerr.clear();
    outcome.out = withoutTime(out.str());
    outcome.err = err.str();
    outcome.files = folderFiles();
    if (std::getenv("DTLREC_FUZZ_SHOW")) {
        std::string text = "-- status " + std::to_string(outcome.status) + ", error stream:\n" + quoted(outcome.err);
        for (const auto& [name, content] : outcome.files) text += "\n-- " + name + ": " + std::to_string(content.size()) + " bytes";
        std::fprintf(stderr, "%s\n\n", text.c_str());
    }
    return outcome;
}

std::string describe(const Case& c, const Outcome& outcome)
{
    std::string text = "command line:";
    for (const std::string& arg : c.args) text += " '" + quoted(arg) + "'";
    text += "\nstatus " + std::to_string(outcome.status) + "\n-- standard output:\n" + quoted(outcome.out) +
            "\n-- error stream:\n" + quoted(outcome.err);
    return text;
}

// Status 0 with only warnings, or status 1 with warnings and then the error,
// which is the rest of the stream (a quoted name may hold line feeds).
void checkSound(const Case& c, const Outcome& outcome)
{
    size_t at = 0;
    while (outcome.err.compare(at, 9, "WARNING: ") == 0) {
        const size_t end = outcome.err.find('\n', at);
        if (end == std::string::npos) finding("warning without a line end", describe(c, outcome));
        at = end + 1;
    }
    const std::string rest = outcome.err.substr(at);
    if (outcome.status == 0) {
        if (!rest.empty()) finding("success with more than warnings on the error stream", describe(c, outcome));
    } else if (outcome.status == 1) {
        if (rest.compare(0, 7, "ERROR: ") != 0 || rest.back() != '\n')
            finding("status 1 without one error line at the end of the error stream", describe(c, outcome));
    } else {
        finding("exit status " + std::to_string(outcome.status), describe(c, outcome));
    }
}

void compare(const Case& firstCase, const Outcome& first, const Case& secondCase, const Outcome& second)
{
    std::string differences;
    if (first.status != second.status) differences += "exit status\n";
    if (first.out != second.out) differences += "standard output\n";
    if (first.err != second.err) differences += "error stream\n";
    for (const auto& [name, text] : first.files) {
        const auto other = second.files.find(name);
        if (other == second.files.end()) differences += name + " only after the first run\n";
        else if (other->second != text) differences += name + "\n";
    }
    for (const auto& [name, text] : second.files)
        if (!first.files.count(name)) differences += name + " only after the second run\n";
    if (!differences.empty())
        finding("the two runs differ in:\n" + differences,
                describe(firstCase, first) + "\n\n" + describe(secondCase, second));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/dtlrec_cli_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) finding("cannot make a temporary folder", std::strerror(errno));
    folder = pattern;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > RUN_LIMIT) return 0;
    const int firstThreads = size > 0 && (data[0] & 8) ? 2 : 1;
    const Case firstCase = decode(data, size, firstThreads);
    const Outcome first = run(firstCase, reconcilers());
    checkSound(firstCase, first);
    const Case secondCase = decode(data, size, 3 - firstThreads);
    const bool reference = size > 10 && (data[10] & 16);
    const Outcome second = run(secondCase, reference ? referenceEngines() : reconcilers());
    checkSound(secondCase, second);
    compare(firstCase, first, secondCase, second);
    return 0;
}

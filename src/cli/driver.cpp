#include "cli/driver.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <unistd.h>

#include "cli/Argument.h"
#include "base/elapsed_text.h"
#include "base/fail.h"
#include "base/random_sequence.h"
#include "cli/settings.h"
#include "io/Input.h"
#include "output/ReconciliationOutputs.h"
#include "reconcile/SimpleHeuristicFirst.h"

namespace {

// True when the short or, only in its absence, the long form is present.
bool flag(const char* shortForm, const char* longForm)
{
    return Argument::lookup(shortForm) || Argument::lookup(longForm);
}

void convertIfPresent(const char* word, int& target)
{
    if (Argument* argument = Argument::lookup(word)) argument->convert(target);
}

// The value of the short form when present, else of the long form; both are looked up.
bool fileName(const char* shortForm, const char* longForm, std::string& name)
{
    Argument* shortArgument = Argument::lookup(shortForm);
    Argument* longArgument = Argument::lookup(longForm);
    Argument* chosen = shortArgument ? shortArgument : longArgument;
    if (chosen) chosen->convert(name);
    return chosen != nullptr;
}

// Gene trees reconciled at once: all hardware threads unless given.
void readThreadsOption()
{
    THREADS = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Argument* argument = Argument::lookup("--threads");
    if (!argument) return;
    argument->convert(THREADS);
    if (THREADS < 1) fail("invalid value of argument " + argument->name + " " + argument->value);
}

// The rule for transfer recipients: the time test unless given.
void readRecipientsOption()
{
    Argument* argument = Argument::lookup("--recipients");
    if (!argument) return;
    if (argument->value == "time") recipientRule = RecipientRule::Time;
    else if (argument->value == "incomparable") recipientRule = RecipientRule::Incomparable;
    else fail("invalid value of argument " + argument->name + " " + argument->value);
}

// The two ways of mapping gene leaves other than by equal names. The map file
// itself is read with the trees' leaves, when the species leaves are known.
void readLeafMappingOptions()
{
    if (Argument* argument = Argument::lookup("--map")) argument->convert(leafMapFile.emplace());
    if (Argument* argument = Argument::lookup("--sep")) {
        if (argument->value.size() != 1)
            fail("invalid value of argument " + argument->name + " " + argument->value);
        leafSeparator = argument->value[0];
    }
    if (leafMapFile && leafSeparator) fail("options --map and --sep cannot be used together");
}

// The files of the machine-readable outputs, created right after the report's.
OutputFileNames readOutputFileNames()
{
    OutputFileNames names;
    auto read = [](const char* word, std::optional<std::string>& name) {
        if (Argument* argument = Argument::lookup(word)) argument->convert(name.emplace());
    };
    read("--recphyloxml", names.recPhyloXml);
    read("--events", names.events);
    read("--transfers", names.transfers);
    read("--species-counts", names.speciesCounts);
    read("--svg", names.svg);
    return names;
}

void printUsage(const std::string& program)
{
    std::cout << "Usage: " << program << " [ARGUMENT]\n"
              << "\n"
              << "  -i, --input                 input file\n"
              << "  -o, --output                output file\n"
              << "  -D,                         Duplication cost (whole number only, default value 2)\n"
              << "  -T,                         Transfer cost (whole number only, default value 3)\n"
              << "  -L,                         Loss cost (whole number only, default value 1)\n"
              << "      --type  0|1|2           type of transfer cost to use\n"
              << "                                0 - Fixed transfer cost [default]\n"
              << "                                1 - Simple threshold based variable transfer cost\n"
              << "                                2 - General threshold based variable transfer cost\n"
              << "      --thr <whole number>    threshold value for use with types 1 and 2 above (default 10)\n"
              << "      --add <whole number>    additional transfer cost for use with types 1 and 2 above\n"
              << "                              (default value is transfer cost divided by 2, rounded down)\n"
              << "      --seed <whole number>   set a user defined random number generator seed.\n"
              << "      --threads <whole number> number of gene trees reconciled at once (default: all cores)\n"
              << "      --recipients time|incomparable  which species nodes may receive a transfer (default time)\n"
              << "      --map <file>            map gene leaves to species leaves by the lines \"gene species\" of a file\n"
              << "      --sep <character>       map a gene leaf to the species leaf named by the longest prefix of its name before this character\n"
              << "      --recphyloxml <file>    write the reconciliations as one recPhyloXML document\n"
              << "      --events <file>         write one tab-separated line per gene node\n"
              << "      --transfers <file>      write one tab-separated line per transfer\n"
              << "      --species-counts <file> write the events summed per species node as a tab-separated table\n"
              << "      --svg <file>            draw the events summed per species branch, and the most frequent transfers, as an SVG picture\n"
              << "  -q, --quiet                 no process output\n"
              << "  -s, --summary               only output summary statistics\n"
              << "  -v, --version               version number\n"
              << "  -h, --help                  brief help message\n";
    std::cout.flush();
}

// A write that failed on the way (a full disk, a closed stream) ends the run
// as an error, not as success.
int finishOutput(std::ofstream& outputFile, const std::string& outputName, ReconciliationOutputs& outputs)
{
    if (outputFile.is_open()) {
        outputFile.close();
        if (outputFile.fail()) fail("cannot write the report to " + outputName);
    }
    outputs.close();
    if (!std::cout.flush()) fail("cannot write to standard output");
    return 0;
}

}  // namespace

void interruptFunction(int)
{
    if (!quiet) {
        static const char message[] = "\nUser interrupt... stop immediately, bye!\n";
        [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    }
    _exit(1);
}

namespace {

int runCommandLine(int argc, char** argv)
{
    Argument::add(argc, argv);

    unsigned int seed = static_cast<unsigned int>(std::time(nullptr) % 65535);
    if (Argument* argument = Argument::lookup("--seed")) argument->convert(seed);
    runRandom().seed(seed);

    const bool help = flag("-h", "--help");
    quiet = flag("-q", "--quiet");
    const bool showVersion = flag("-v", "--version");
    const bool summary = flag("-s", "--summary");

    convertIfPresent("-D", DCOST);
    convertIfPresent("-T", TCOST);
    convertIfPresent("-L", LCOST);
    convertIfPresent("--type", TYPE);
    if (TYPE < 0 || TYPE > 2) fail("Invalid argument for --type");
    THRESHOLD = 10;
    convertIfPresent("--thr", THRESHOLD);
    if (TYPE == 2 && THRESHOLD < 1) fail("Invalid argument for --thr");
    ADD = TCOST / 2;
    convertIfPresent("--add", ADD);
    readThreadsOption();
    readRecipientsOption();
    readLeafMappingOptions();

    // The driver's own lines are flushed one by one, so that an interrupt
    // during the (possibly long) reading or run finds them already written.
    std::string inputName;
    std::ifstream inputFile;
    if (fileName("-i", "--input", inputName)) {
        if (!quiet) std::cout << "Input file: " << inputName << std::endl;
        inputFile.open(inputName);
        if (!inputFile) fail("input file " + inputName + " not found");
    }
    Input input(inputFile.is_open() ? static_cast<std::istream&>(inputFile) : std::cin);

    std::string outputName;
    std::ofstream outputFile;
    if (fileName("-o", "--output", outputName)) {
        if (!quiet) std::cout << "Output file: " << outputName << std::endl;
        outputFile.open(outputName, std::ios::out | std::ios::trunc);
        if (!outputFile) fail("Output file " + outputName + " not created");
    }
    ReconciliationOutputs outputs(readOutputFileNames());
    std::ostream& out = outputFile.is_open() ? static_cast<std::ostream&>(outputFile) : std::cout;

    if (!quiet) std::cout << "Duplication cost: " << DCOST << ", Transfer cost: " << TCOST
                          << ", Loss cost: " << LCOST << std::endl;
    if (TYPE > 0 && !quiet)
        std::cout << "Using Type " << TYPE << " variable transfer costs. Threshold: " << THRESHOLD
                  << ", Additional transfer cost: " << ADD << std::endl;
    if (showVersion) {
        std::cout << version << std::endl;
        return finishOutput(outputFile, outputName, outputs);
    }
    const std::string program = argc > 0 ? argv[0] : "dtlrec";
    const std::vector<Argument*> unknown = Argument::remaining();
    if (!unknown.empty())
        fail("Unknown argument " + unknown.front()->name + "\nTry " + program + " --help for a list of arguments");
    if (!quiet) std::cout << "Random seed: " << seed << std::endl;
    if (help) {
        printUsage(program);
        return finishOutput(outputFile, outputName, outputs);
    }

    auto engine = std::make_unique<SimpleHeuristicFirst>();
    engine->reconcileWhileReading(summary);
    engine->readTrees(input);
    if (outputs.any()) {
        outputs.start(*engine->speciesTree);
        engine->sink = &outputs;
    }
    const std::time_t start = std::time(nullptr);
    try {
        engine->run(out, OptimalReroot, summary);
    } catch (const Failure&) {
        // The outputs keep the trees the report holds.
        outputs.finishEarly();
        throw;
    }
    const std::time_t end = std::time(nullptr);
    outputs.finish();
    engine.reset();
    if (!quiet) std::cout << "\ntime: " << elapsedText(static_cast<unsigned long>(end - start)) << std::endl;
    return finishOutput(outputFile, outputName, outputs);
}

}  // namespace

int runProgram(int argc, char** argv)
{
    std::signal(SIGINT, interruptFunction);
    try {
        return runCommandLine(argc, argv);
    } catch (const Failure& failure) {
        std::cout.flush();
        if (failure.channel == Failure::Channel::StandardOutput) {
            std::cout << failure.what() << std::endl;
        } else {
            std::cerr << "ERROR: " << failure.what() << '\n';
            std::cerr.flush();
        }
        return 1;
    }
}

#include "cli/driver.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "base/elapsed_text.h"
#include "base/Failure.h"
#include "base/RandomSequence.h"
#include "cli/OptionTable.h"
#include "cli/distinct_files.h"
#include "cli/options.h"
#include "cli/run_info.h"
#include "cli/sharded_run.h"
#include "cli/usage.h"
#include "io/Input.h"
#include "io/families_file.h"
#include "output/ReconciliationOutputs.h"
#include "output/RunOutputs.h"
#include "reconcile/Run.h"
#include "shards/BothConsumers.h"
#include "tree/TreeSet.h"

namespace {

const std::string programVersion = "1.0";

// Read by the interrupt handler, which may run at any moment.
volatile std::sig_atomic_t interruptQuiet = 1;

// Every file the run writes, in the order they are opened: standard output,
// the report's file and the machine-readable outputs.
std::vector<NamedFile> writtenFiles(bool outputNamed, const std::string& outputName, const OutputFileNames& names)
{
    std::vector<NamedFile> files{NamedFile{"", STDOUT_FILENO}};
    if (outputNamed) files.push_back({outputName});
    for (const std::optional<std::string>& name :
         {names.recPhyloXml, names.events, names.transfers, names.speciesCounts, names.svg, names.familyTable,
          names.support, names.samples, names.median, names.html})
        if (name) files.push_back({*name});
    return files;
}

// The page's record of the run: the command line without what does not
// change the results (the threads, the shards' folders of a merge), so
// that the page is the same however the run was carried out.
RecordLines pageRecord(int argc, char** argv, unsigned int seed, const std::string& inputName,
                       const std::string& speciesName, const std::string& familiesName)
{
    std::string line = "dtlrec";
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const bool dropped = word == "--threads" || word == "--merge" || word == "--merge-list";
        if (dropped || word.rfind("--threads=", 0) == 0 || word.rfind("--merge=", 0) == 0 ||
            word.rfind("--merge-list=", 0) == 0) {
            if (dropped) ++i;
            continue;
        }
        line += ' ';
        line += word;
    }
    RecordLines record{{"command line", line}, {"seed", std::to_string(seed)}};
    if (!familiesName.empty()) {
        record.push_back({"species tree", speciesName});
        record.push_back({"families", familiesName});
    } else {
        record.push_back({"input", inputName.empty() ? "standard input" : inputName});
    }
    return record;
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

int runCommandLine(int argc, char** argv, RecipientSearchKind recipientSearch)
{
    const auto startedAt = std::chrono::steady_clock::now();
    OptionTable options;
    options.add(argc, argv);

    unsigned int seed = static_cast<unsigned int>(std::time(nullptr) % 65535);
    Argument* seedArgument = options.lookup("--seed");
    if (seedArgument) seedArgument->convert(seed);
    RandomSequence random(seed);

    const bool help = flag(options, "-h", "--help");
    const bool showVersion = flag(options, "-v", "--version");
    RunSettings settings = readRunSettings(options);
    settings.recipientSearch = recipientSearch;
    const ShardPlan shardPlan = readShardPlan(options, seedArgument != nullptr);
    interruptQuiet = settings.quiet;
    std::ostream* progress = settings.quiet ? nullptr : &std::cout;

    // The driver's own lines are flushed one by one, so that an interrupt
    // during the (possibly long) reading or run finds them already written.
    // A families run: the species tree of one file, a gene tree per family.
    std::string speciesName, familiesName;
    const bool speciesNamed = fileName(options, "--species", "--species", speciesName);
    const bool familiesNamed = fileName(options, "--families", "--families", familiesName);
    if (speciesNamed != familiesNamed) fail("options --species and --families must be given together");
    std::string inputName;
    std::ifstream inputFile;
    std::vector<FamilyEntry> families;
    std::vector<NamedFile> inputs;
    if (familiesNamed) {
        if (options.lookup("-i") || options.lookup("--input"))
            fail("option -i cannot be used with --species and --families");
        if (progress) *progress << "Species file: " << speciesName << "\nFamilies file: " << familiesName << std::endl;
        families = readFamiliesFile(familiesName);
        inputs.push_back(NamedFile{speciesName});
        inputs.push_back(NamedFile{familiesName});
        for (const FamilyEntry& family : families) {
            inputs.push_back(NamedFile{family.geneTreeFile});
            if (family.mappingFile) inputs.push_back(NamedFile{*family.mappingFile});
        }
    } else if (fileName(options, "-i", "--input", inputName)) {
        if (progress) *progress << "Input file: " << inputName << std::endl;
        inputFile.open(inputName);
        if (!inputFile) fail("input file " + inputName + " not found");
    }
    Input input(inputFile.is_open() ? static_cast<std::istream&>(inputFile) : std::cin);

    std::string outputName;
    const bool outputNamed = fileName(options, "-o", "--output", outputName);
    const OutputFileNames fileNames = readOutputFileNames(options);
    settings.space = readSpaceRequest(options, fileNames, seed);
    std::vector<NamedFile> written = writtenFiles(outputNamed, outputName, fileNames);
    std::optional<std::string> runInfoName;
    if (Argument* argument = options.lookup("--run-info")) argument->convert(runInfoName.emplace());
    if (runInfoName) written.push_back({*runInfoName});
    if (inputs.empty()) inputs.push_back(NamedFile{inputName, STDIN_FILENO});
    // The map file is read only after the outputs are opened.
    if (settings.leafMapping.mapFile) inputs.push_back(NamedFile{*settings.leafMapping.mapFile});
    for (const NamedFile& read : inputs) checkDistinctFiles(read, written);
    std::optional<ShardFolders> shardFolders;
    if (shardPlan.merging) shardFolders.emplace(shardPlan.mergeFolders, settings.space.any());
    std::ofstream outputFile;
    if (outputNamed) {
        if (progress) *progress << "Output file: " << outputName << std::endl;
        outputFile.open(outputName, std::ios::out | std::ios::trunc);
        if (!outputFile) fail("Output file " + outputName + " not created");
    }
    PageRequest pages = readPageRequest(options, fileNames);
    if (fileNames.html) pages.record = pageRecord(argc, argv, seed, inputName, speciesName, familiesName);
    ReconciliationOutputs files(fileNames, familiesNamed, std::move(pages));
    std::ofstream runInfoFile;
    if (runInfoName) {
        runInfoFile.open(*runInfoName, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!runInfoFile) fail("Output file " + *runInfoName + " not created");
    }
    std::optional<ShardWriter> shardWriter;
    if (shardPlan.shardFolder) shardWriter.emplace(*shardPlan.shardFolder);
    // A shard that leaves its results in a folder prints its report only into a file named for it.
    std::ostream nowhere(nullptr);
    std::ostream& out = outputFile.is_open() ? static_cast<std::ostream&>(outputFile)
                        : shardWriter        ? nowhere
                                             : std::cout;

    const EventCosts& costs = settings.costs;
    const TransferCostRule& transfer = settings.transferCost;
    if (progress)
        *progress << "Duplication cost: " << costs.duplication << ", Transfer cost: " << costs.transfer
                  << ", Loss cost: " << costs.loss << std::endl;
    if (transfer.type > 0 && progress)
        *progress << "Using Type " << transfer.type << " variable transfer costs. Threshold: " << transfer.threshold
                  << ", Additional transfer cost: " << transfer.additional << std::endl;
    if (showVersion) {
        std::cout << programVersion << std::endl;
        return finishOutput(outputFile, outputName, files);
    }
    const std::string program = argc > 0 ? argv[0] : "dtlrec";
    const std::vector<Argument*> unknown = options.remaining();
    if (!unknown.empty())
        fail("Unknown argument " + unknown.front()->name + "\nTry " + program + " --help for a list of arguments");
    if (progress) *progress << "Random seed: " << seed << std::endl;
    if (help) {
        printUsage(program);
        return finishOutput(outputFile, outputName, files);
    }

    RunOutputs outputs(settings, out, files);
    std::optional<BothConsumers> outputsAndShard;
    if (shardWriter) outputsAndShard.emplace(outputs, *shardWriter);
    std::time_t start = 0, end = 0;
    size_t skippedTrees = 0, treesRead = 0, treesHandled = 0;
    {
        TreeSet trees;
        trees.grammar = settings.newick;
        trees.keepGoing = settings.keepGoing;
        Run run(settings, trees, random, outputsAndShard ? static_cast<ReconciliationConsumer&>(*outputsAndShard) : outputs,
                progress);
        if (!shardPlan.reconcilesAll()) run.reconcileOnlyAfterReading();
        try {
            if (familiesNamed)
                trees.readFamilies(speciesName, families, random, progress, &run);
            else
                trees.readTrees(input, random, progress, &run);
        } catch (const std::ios_base::failure& failure) {
            // A stream that opens but cannot be read: a folder, a device that fails.
            fail("cannot read " + (inputName.empty() ? std::string("standard input") : "input file " + inputName) +
                 ": " + failure.code().message());
        }
        start = std::time(nullptr);
        try {
            treesHandled = reconcileAsPlanned(run, trees, settings, seed, shardPlan, shardWriter ? &*shardWriter : nullptr,
                               shardFolders ? &*shardFolders : nullptr);
        } catch (const Failure&) {
            // The files keep the trees the report holds.
            outputs.finishEarly();
            if (shardWriter) shardWriter->finishAfterFailure();
            throw;
        }
        end = std::time(nullptr);
        skippedTrees = run.skipped();
        treesRead = trees.geneTrees.size();
    }
    if (progress) *progress << "\ntime: " << elapsedText(static_cast<unsigned long>(end - start)) << std::endl;
    finishOutput(outputFile, outputName, files);
    // A run that kept going past a failed gene tree says so by its status.
    const int status = skippedTrees > 0 ? 3 : 0;
    if (runInfoName) {
        RunInfo info;
        info.version = programVersion;
        info.commandLine.assign(argv, argv + argc);
        info.seed = seed;
        info.seedGiven = seedArgument != nullptr;
        info.settings = settings;
        if (familiesNamed) info.settings.newick = NewickGrammar::Standard;  // as families are read
        info.outputs = fileNames;
        if (outputNamed) info.reportFile = outputName;
        info.inputFile = inputName;
        info.speciesFile = speciesName;
        info.familiesFile = familiesName;
        for (const FamilyEntry& family : families) {
            info.geneTreeFiles.push_back(family.geneTreeFile);
            if (family.mappingFile) info.mapFiles.push_back(*family.mappingFile);
        }
        info.treesRead = treesRead;
        info.treesHandled = treesHandled;
        info.treesSkipped = skippedTrees;
        info.totals = outputs.totals();
        info.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt).count();
        info.exitStatus = status;
        runInfoFile << runInfoJson(info);
        runInfoFile.close();
        if (runInfoFile.fail()) fail("cannot write the run record to " + *runInfoName);
    }
    return status;
}

}  // namespace

void interruptFunction(int)
{
    if (!interruptQuiet) {
        static const char message[] = "\nUser interrupt... stop immediately, bye!\n";
        [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, message, sizeof message - 1);
    }
    _exit(1);
}

int runProgram(int argc, char** argv, RecipientSearchKind recipientSearch)
{
    std::signal(SIGINT, interruptFunction);
    try {
        return runCommandLine(argc, argv, recipientSearch);
    } catch (const std::bad_alloc&) {
        std::cout.flush();
        std::cerr << "ERROR: out of memory" << std::endl;
        return 1;
    } catch (const Failure& failure) {
        std::cout.flush();
        if (failure.channel == Failure::Channel::StandardOutput) {
            std::cout << failure.message << std::endl;
        } else {
            std::cerr << "ERROR: " << failure.message << '\n';
            std::cerr.flush();
        }
        return 1;
    }
}

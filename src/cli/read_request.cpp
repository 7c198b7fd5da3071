#include <ctime>

#include "cli/RunRequest.h"
#include "cli/options.h"

namespace {

void readSeed(OptionTable& options, RunRequest& request)
{
    request.seed = static_cast<unsigned int>(std::time(nullptr) % 65535);
    Argument* seedArgument = options.lookup("--seed");
    if (seedArgument) seedArgument->convert(request.seed);
    request.seedGiven = seedArgument != nullptr;
}

// The species and families files, or the input file.
void readInputNames(OptionTable& options, RunRequest& request)
{
    const bool speciesNamed = fileName(options, "--species", "--species", request.speciesName);
    request.familiesRun = fileName(options, "--families", "--families", request.familiesName);
    if (speciesNamed != request.familiesRun) fail("options --species and --families must be given together");
    if (request.familiesRun) {
        if (options.lookup("-i") || options.lookup("--input"))
            fail("option -i cannot be used with --species and --families");
    } else {
        request.inputNamed = fileName(options, "-i", "--input", request.inputName);
    }
}

// The report, the machine-readable outputs, the run record and the folder.
void readOutputNames(OptionTable& options, RunRequest& request)
{
    request.reportNamed = fileName(options, "-o", "--output", request.reportName);
    request.outputs = readOutputFileNames(options);
    request.runRecordNamed = fileName(options, "--run-info", "--run-info", request.runRecordName);
    request.folder = readOutputFolder(options);
    if (request.folder) {
        request.folder->place(options, request.outputs);
        request.folder->place(request.reportNamed, request.reportName, OutputFolder::reportName);
        request.folder->place(request.runRecordNamed, request.runRecordName, OutputFolder::runRecordName);
    }
    request.settings.space = readSpaceRequest(options, request.outputs, request.seed);
}

}  // namespace

RunRequest readRequest(int argc, char** argv, RecipientSearchKind recipientSearch)
{
    RunRequest request;
    request.startedAt = std::chrono::steady_clock::now();
    request.program = argc > 0 ? argv[0] : "dtlrec";
    request.commandLine.assign(argv, argv + argc);
    OptionTable options;
    options.add(argc, argv);
    readSeed(options, request);
    request.help = flag(options, "-h", "--help");
    request.showVersion = flag(options, "-v", "--version");
    request.settings = readRunSettings(options);
    request.settings.recipientSearch = recipientSearch;
    request.shardPlan = readShardPlan(options, request.seedGiven);
    readInputNames(options, request);
    try {
        readOutputNames(options, request);
    } catch (const Failure& failure) {
        request.outputOptionsError = failure;
        return request;
    }
    const std::vector<Argument*> unknown = options.remaining();
    if (!unknown.empty()) request.unknownArgument = unknown.front()->name;
    return request;
}

#include "cli/execute_request.h"

#include <fstream>

#include "base/elapsed_text.h"
#include "base/RandomSequence.h"
#include "base/interrupt.h"
#include "cli/StandardDiagnostics.h"
#include "cli/check_request.h"
#include "cli/run_info.h"
#include "cli/usage.h"
#include "io/Input.h"
#include "output/ReconciliationOutputs.h"
#include "output/empty_file.h"
#include "output/RunOutputs.h"
#include "reconcile/Run.h"
#include "shards/BothConsumers.h"
#include "tree/TreeSet.h"

namespace {

const std::string programVersion = "1.0";

std::ofstream openReport(const RunRequest& request, std::ostream* progress)
{
    std::ofstream file;
    if (!request.reportNamed) return file;
    if (progress) *progress << "Output file: " << request.reportName << std::endl;
    file.open(request.reportName, keepingOutputMode);
    if (!file) fail("Output file " + request.reportName + " not created");
    return file;
}

std::ofstream openRunRecord(const RunRequest& request)
{
    std::ofstream file;
    if (!request.runRecordNamed) return file;
    file.open(request.runRecordName, keepingOutputMode);
    if (!file) fail("Output file " + request.runRecordName + " not created");
    return file;
}

// The command line and the inputs, for the outputs that show them.
RunDescription describe(const RunRequest& request)
{
    RunDescription run{request.commandLine, {}};
    if (request.familiesRun)
        run.inputs = {{"species tree", request.speciesName}, {"families", request.familiesName}};
    else
        run.inputs = {{"input", request.inputName.empty() ? "standard input" : request.inputName}};
    if (request.geneSamplesNamed) run.inputs.push_back({"gene samples", request.geneSamplesName});
    return run;
}

// Every file the run writes, created or emptied in this order.
struct RunFiles {
    RunFiles(const RunRequest& request, std::ostream* progress)
        : request(request), report(openReport(request, progress)),
          outputs(request.outputs, request.familiesRun, describe(request)),
          runRecord(openRunRecord(request))
    {
        if (request.shardPlan.shardFolder) shardWriter.emplace(*request.shardPlan.shardFolder);
    }

    // A write that failed on the way (a full disk, a closed stream) ends the
    // run as an error, not as success.
    int close(std::ostream& out)
    {
        if (report.is_open()) {
            report.close();
            if (report.fail()) fail("cannot write the report to " + request.reportName);
        }
        outputs.close();
        if (!out.flush()) fail("cannot write to standard output");
        return 0;
    }

    const RunRequest& request;
    std::ofstream report;
    ReconciliationOutputs outputs;
    std::ofstream runRecord;
    std::optional<ShardWriter> shardWriter;
};

void printSettings(const RunSettings& settings, std::ostream* progress)
{
    if (!progress) return;
    const EventCosts& costs = settings.costs;
    const TransferCostRule& transfer = settings.transferCost;
    *progress << "Duplication cost: " << costs.duplication << ", Transfer cost: " << costs.transfer
              << ", Loss cost: " << costs.loss << std::endl;
    if (transfer.type > 0)
        *progress << "Using Type " << transfer.type << " variable transfer costs. Threshold: " << transfer.threshold
                  << ", Additional transfer cost: " << transfer.additional << std::endl;
}

// What the run record tells of the trees.
struct TreeCounts {
    size_t read = 0, handled = 0, skipped = 0;
    std::array<long long, 4> totals{};
    std::time_t start = 0, end = 0;
};

void readTrees(const RunRequest& request, RunInputs& inputs, TreeSet& trees, Run& run, RunStreams& streams,
               RandomSequence& random, std::ostream* progress)
{
    Input input(inputs.inputFile.is_open() ? static_cast<std::istream&>(inputs.inputFile) : streams.in);
    std::optional<Input> samples;
    if (request.geneSamplesNamed) {
        samples.emplace(inputs.geneSamplesFile);
        trees.geneSamples = &*samples;
        trees.geneSamplesName = request.geneSamplesName;
    }
    try {
        if (request.familiesRun)
            trees.readFamilies(request.speciesName, inputs.families, random, progress, &run);
        else
            trees.readTrees(input, random, progress, &run);
    } catch (const std::ios_base::failure& failure) {
        // A stream that opens but cannot be read: a folder, a device that fails.
        fail("cannot read " +
             (request.inputName.empty() ? std::string("standard input") : "input file " + request.inputName) + ": " +
             failure.code().message());
    }
}

// Fills counts, also when a failure ends the run.
void reconcileTrees(const RunRequest& request, RunInputs& inputs, RunFiles& files, RunStreams& streams,
                    std::ostream* progress, TreeCounts& counts, const TreeEngineKind& engines)
{
    const RunSettings& settings = request.settings;
    // A shard that leaves its results in a folder prints its report only into a file named for it.
    std::ostream nowhere(nullptr);
    std::ostream& out = files.report.is_open() ? static_cast<std::ostream&>(files.report)
                        : files.shardWriter    ? nowhere
                                               : streams.out;
    RunOutputs outputs(settings, out, files.outputs, [&] {
        if (files.report.is_open()) emptyRegularFile(request.reportName);
    });
    if (files.report.is_open()) outputs.checkReportWrites("cannot write the report to " + request.reportName);
    else if (!files.shardWriter) outputs.checkReportWrites("cannot write to standard output");
    std::optional<BothConsumers> outputsAndShard;
    if (files.shardWriter) outputsAndShard.emplace(outputs, *files.shardWriter);
    RandomSequence random(request.seed);
    TreeSet trees;
    trees.grammar = settings.newick;
    trees.keepGoing = settings.keepGoing;
    trees.lengthsAreTimes = settings.recipients == RecipientRule::Time;
    trees.polytomies = settings.polytomies;
    trees.amalgamate = settings.amalgamate;
    Run run(settings, trees, random, outputsAndShard ? static_cast<ReconciliationConsumer&>(*outputsAndShard) : outputs,
            progress, engines);
    if (!request.shardPlan.reconcilesAll()) run.reconcileOnlyAfterReading();
    readTrees(request, inputs, trees, run, streams, random, progress);
    counts.start = std::time(nullptr);
    // Every output is ended in its turn, also when a signal ends the run.
    stopBetweenTrees();
    try {
        counts.handled = reconcileAsPlanned(run, trees, settings, request.seed, request.shardPlan,
                                            files.shardWriter ? &*files.shardWriter : nullptr,
                                            inputs.shardFolders ? &*inputs.shardFolders : nullptr);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The files keep the trees the report holds, and the record tells of them.
        outputs.finishEarly();
        if (files.shardWriter) files.shardWriter->finishAfterFailure();
        counts.read = trees.geneTrees.size();
        counts.handled = outputs.treesHandled();
        counts.skipped = outputs.treesSkipped();
        counts.totals = outputs.totals();
        throw;
    }
    counts.end = std::time(nullptr);
    counts.skipped = run.skipped();
    counts.read = trees.geneTrees.size();
    counts.totals = outputs.totals();
}

// error is the message of the failure that ended the run, if one did.
void writeRunRecord(const RunRequest& request, const RunInputs& inputs, const TreeCounts& counts, int status,
                    std::ofstream& file, const std::optional<std::string>& error = std::nullopt)
{
    RunInfo info;
    info.version = programVersion;
    info.commandLine = request.commandLine;
    info.seed = request.seed;
    info.seedGiven = request.seedGiven;
    info.settings = request.settings;
    if (request.familiesRun) info.settings.newick = NewickGrammar::Standard;  // as families are read
    info.outputs = request.outputs;
    if (request.reportNamed) info.reportFile = request.reportName;
    info.inputFile = request.inputName;
    if (request.geneSamplesNamed) info.geneSamplesFile = request.geneSamplesName;
    info.speciesFile = request.speciesName;
    info.familiesFile = request.familiesName;
    for (const FamilyEntry& family : inputs.families) {
        info.geneTreeFiles.push_back(family.geneTreeFile);
        if (family.mappingFile) info.mapFiles.push_back(*family.mappingFile);
    }
    info.treesRead = counts.read;
    info.treesHandled = counts.handled;
    info.treesSkipped = counts.skipped;
    info.totals = counts.totals;
    info.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - request.startedAt).count();
    info.exitStatus = status;
    info.error = error;
    emptyRegularFile(request.runRecordName);
    file << runInfoJson(info);
    file.close();
    if (file.fail()) fail("cannot write the run record to " + request.runRecordName);
}

// A pipeline reads why the run failed from its record. The record's own
// write failing leaves the failure that came first to report.
void writeFailedRunRecord(const RunRequest& request, const RunInputs& inputs, const TreeCounts& counts,
                          RunFiles& files, const std::string& error)
{
    if (!files.runRecord.is_open()) return;
    try {
        writeRunRecord(request, inputs, counts, 1, files.runRecord, error);
    } catch (const Failure&) {
    }
}

// The run once its files are open.
int runWithFiles(const RunRequest& request, RunInputs& inputs, RunFiles& files, RunStreams& streams,
                 std::ostream* progress, TreeCounts& counts, const TreeEngineKind& engines)
{
    printSettings(request.settings, progress);
    if (request.showVersion) {
        streams.out << programVersion << std::endl;
        return files.close(streams.out);
    }
    if (request.unknownArgument)
        fail(unknownArgumentMessage(*request.unknownArgument, request.program));
    if (progress) *progress << "Random seed: " << request.seed << std::endl;
    if (request.help) {
        printUsage(request.program, streams.out);
        return files.close(streams.out);
    }
    reconcileTrees(request, inputs, files, streams, progress, counts, engines);
    stopIfInterrupted();  // after the last tree: the files are whole, but the run did not end as asked
    if (progress) *progress << "\ntime: " << elapsedText(static_cast<unsigned long>(counts.end - counts.start)) << std::endl;
    files.close(streams.out);
    // A run that kept going past a failed gene tree says so by its status.
    const int status = counts.skipped > 0 ? 3 : 0;
    if (request.runRecordNamed) writeRunRecord(request, inputs, counts, status, files.runRecord);
    return status;
}

}  // namespace

int executeRequest(const RunRequest& request, RunStreams& streams, const TreeEngineKind& engines)
{
    std::ostream* progress = request.settings.quiet ? nullptr : &streams.out;
    RunInputs inputs;
    checkRequest(request, progress, inputs);
    RunFiles files(request, progress);
    TreeCounts counts;
    try {
        return runWithFiles(request, inputs, files, streams, progress, counts, engines);
    } catch (const Failure& failure) {
        writeFailedRunRecord(request, inputs, counts, files, failure.message);
        throw;
    } catch (const Interrupted& interrupted) {
        writeFailedRunRecord(request, inputs, counts, files, interrupted.what());
        throw;
    }
}

int runReportingFailures(RunStreams& streams, const std::function<int()>& body)
{
    ScopedDiagnostics scoped(streams.diagnostics);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        streams.out.flush();
        streams.diagnostics.error("out of memory");
    } catch (const Failure& failure) {
        streams.out.flush();
        if (failure.channel == Failure::Channel::StandardOutput)
            streams.out << failure.message << std::endl;
        else
            streams.diagnostics.error(failure.message);
    } catch (const std::exception& error) {
        // A fault of the program, not of its input: still one line and status 1.
        streams.out.flush();
        streams.diagnostics.error(std::string("internal error: ") + error.what());
    }
    return 1;
}

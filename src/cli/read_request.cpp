/*
 * Builds the whole request from the command line without opening a file. The seed and the settings
 * are read first, then the shard plan, the inputs and the outputs, as later readers use earlier
 * results. Errors in the early steps are thrown, while those of the output options and the first
 * unknown word are stored in the request for the run to report.
 */
#include <ctime>

#include "cli/RunRequest.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "output/output_kinds.h"

namespace {

void readSeed(OptionTable& options, RunRequest& request)
{
    // The default lies between 0 and 65534 and follows the clock. Since a user may give the same
    // number, seedGiven records separately where it came from.
    request.seed = static_cast<unsigned int>(std::time(nullptr) % 65535);
    Argument* seedArgument = options.lookup("--seed");
    if (seedArgument) seedArgument->convert(request.seed);
    request.seedGiven = seedArgument != nullptr;
}

// The first option word of the command line that the usage text does not list.
std::optional<std::string> unlistedOption(OptionTable& options)
{
    for (auto& [word, argument] : options.args)
        if (!isListedOption(word)) return argument.name;
    return std::nullopt;
}

// The species and families files, or the input file.
void readInputNames(OptionTable& options, RunRequest& request)
{
    // Both words are looked up before they are compared, so giving either one alone is noticed.
    const bool speciesNamed = namedFile(options, "--species", request.speciesName);
    request.familiesRun = namedFile(options, "--families", request.familiesName);
    if (speciesNamed != request.familiesRun) {
        // A mistyped option word is the likelier fault to report first.
        if (std::optional<std::string> unknown = unlistedOption(options))
            fail(unknownArgumentMessage(*unknown, request.program));
        fail("options --species and --families must be given together");
    }
    // Looked up before the branch, so that a run with -i can answer it with an error of its own.
    const bool amalgamateAsked = flag(options, "--amalgamate", "--amalgamate");
    if (request.familiesRun) {
        if (options.lookup("-i") || options.lookup("--input"))
            fail("option -i cannot be used with --species and --families");
        if (options.lookup("--gene-samples"))
            fail("option --gene-samples cannot be used with --species and --families: give --amalgamate, and the "
                 "samples as the families' gene tree files");
        request.settings.amalgamate = amalgamateAsked;
    } else {
        request.inputNamed = fileName(options, "-i", "--input", request.inputName);
        if (amalgamateAsked)
            fail("option --amalgamate is for families runs: with -i, give the sample of gene trees with "
                 "--gene-samples FILE");
        // Outside families runs, naming a sample file is itself the request to amalgamate.
        request.geneSamplesNamed = namedFile(options, "--gene-samples", request.geneSamplesName);
        request.settings.amalgamate = request.geneSamplesNamed;
    }
}

// The report, the machine-readable outputs, the run record and the folder.
void readOutputNames(OptionTable& options, RunRequest& request)
{
    request.reportNamed = fileName(options, "-o", "--output", request.reportName);
    request.outputs = readOutputFileNames(options);
    request.runRecordNamed = fileName(options, "--run-info", "--run-info", request.runRecordName);
    request.folder = readOutputFolder(options);
    // The folder comes after the options that name files, because it fills only the names still
    // missing or empty.
    if (request.folder) {
        request.folder->place(options, request.outputs);
        request.folder->place(request.reportNamed, request.reportName, OutputFolder::reportName);
        request.folder->place(request.runRecordNamed, request.runRecordName, OutputFolder::runRecordName);
    }
    // Outside a folder, an output option needs its file.
    for (size_t i = 0; i < outputKinds().size(); ++i)
        if (request.outputs.files[i] && request.outputs.files[i]->empty())
            fail("option " + std::string(outputKinds()[i].option) + " needs a file name");
    // These checks follow the placing, so an output the folder supplies satisfies them as well as
    // one named by its option.
    if (!request.settings.svgFamily.empty() && !request.outputs.of("--svg"))
        fail("option --svg-family requires --svg");
    if (!request.settings.svgFamilies.empty() && !request.outputs.of("--svg-dir"))
        fail("option --svg-families needs --svg-dir");
    if (!request.settings.htmlFamilies.empty() && !request.outputs.of("--html"))
        fail("option --html-families needs --html");
    // Needs the final output names, and the seed that readSeed has already stored.
    request.settings.space = readSpaceRequest(options, request.outputs, request.seed);
    request.settings.polytomies =
        readPolytomyRule(options, request.familiesRun || request.settings.newick == NewickGrammar::Standard);
    if (request.runRecordNamed && request.runRecordName.empty()) fail("option --run-info needs a file name");
}

}  // namespace

RunRequest readRequest(int argc, char** argv)
{
    RunRequest request;
    // Taken before anything else, so the elapsed time in the run record includes reading the
    // options.
    request.startedAt = std::chrono::steady_clock::now();
    // argc may be 0, and argv[0] is then null, which a string cannot be built from.
    request.program = argc > 0 ? argv[0] : "dtlrec";
    request.commandLine.assign(argv, argv + argc);
    OptionTable options;
    options.add(argc, argv);
    readSeed(options, request);
    request.help = flag(options, "-h", "--help");
    request.showVersion = flag(options, "-v", "--version");
    // This replaces the settings as a whole, so it must precede readInputNames and
    // readOutputNames, which set the amalgamate, space and polytomies members afterwards.
    request.settings = readRunSettings(options);
    request.shardPlan = readShardPlan(options, request.seedGiven);
    readInputNames(options, request);
    try {
        readOutputNames(options, request);
    } catch (const Failure& failure) {
        // Stored instead of thrown, so the caller still receives the fields read so far. The early
        // return leaves unknownArgument unset, since some output options may not have been looked
        // up yet.
        request.outputOptionsError = failure;
        return request;
    }
    // Must follow every reader, or options still to be looked up would count as unknown. Only the
    // first word is kept, and runWithFiles decides when it matters: --version is answered before
    // it is reported, --help is not.
    const std::vector<Argument*> unknown = options.remaining();
    if (!unknown.empty()) request.unknownArgument = unknown.front()->name;
    return request;
}

std::string unknownArgumentMessage(const std::string& word, const std::string& program)
{
    return "Unknown argument " + word + "\nTry " + program + " --help for a list of arguments";
}

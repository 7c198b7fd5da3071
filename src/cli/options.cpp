#include "cli/options.h"

#include <algorithm>
#include <thread>

#include "base/Failure.h"

namespace {

void convertIfPresent(OptionTable& options, const char* word, int& target)
{
    if (Argument* argument = options.lookup(word)) argument->convert(target);
}

// Gene trees reconciled at once: all hardware threads unless given.
int readThreads(OptionTable& options)
{
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Argument* argument = options.lookup("--threads");
    if (!argument) return threads;
    argument->convert(threads);
    if (threads < 1) invalidValue(*argument);
    return threads;
}

// The rule for transfer recipients: the time test unless given.
RecipientRule readRecipientRule(OptionTable& options)
{
    Argument* argument = options.lookup("--recipients");
    if (!argument || argument->value == "time") return RecipientRule::Time;
    if (argument->value == "incomparable") return RecipientRule::Incomparable;
    invalidValue(*argument);
}

// The three ways of mapping gene leaves other than by equal names. The map file
// itself is read with the trees' leaves, when the species leaves are known.
LeafMappingRule readLeafMapping(OptionTable& options)
{
    LeafMappingRule rule;
    if (Argument* argument = options.lookup("--map")) argument->convert(rule.mapFile.emplace());
    if (Argument* argument = options.lookup("--sep")) {
        if (argument->value.size() != 1) invalidValue(*argument);
        rule.prefixSeparator = argument->value[0];
    }
    if (rule.mapFile && rule.prefixSeparator) fail("options --map and --sep cannot be used together");
    if (Argument* argument = options.lookup("--sep-end")) {
        if (argument->value.size() != 1) invalidValue(*argument);
        rule.suffixSeparator = argument->value[0];
    }
    if (rule.mapFile && rule.suffixSeparator) fail("options --map and --sep-end cannot be used together");
    if (rule.prefixSeparator && rule.suffixSeparator) fail("options --sep and --sep-end cannot be used together");
    return rule;
}

// The number of highways of the picture (0 or more) and its gene tree.
void readPictureSettings(OptionTable& options, RunSettings& settings)
{
    if (Argument* argument = options.lookup("--svg-transfers")) {
        argument->convert(settings.svgTransfers);
        if (settings.svgTransfers < 0) invalidValue(*argument);
    }
    if (Argument* argument = options.lookup("--svg-family")) {
        // A number names a gene tree from 1; anything else a family.
        if (argument->value.empty() || argument->value.find_first_not_of('0') == std::string::npos)
            invalidValue(*argument);
        settings.svgFamily = argument->value;
    }
}

}  // namespace

void invalidValue(const Argument& argument)
{
    fail("invalid value of argument " + argument.name + " " + argument.value);
}

bool flag(OptionTable& options, const char* shortForm, const char* longForm)
{
    return options.lookup(shortForm) || options.lookup(longForm);
}

bool fileName(OptionTable& options, const char* shortForm, const char* longForm, std::string& name)
{
    Argument* shortArgument = options.lookup(shortForm);
    Argument* longArgument = options.lookup(longForm);
    Argument* chosen = shortArgument ? shortArgument : longArgument;
    if (chosen) chosen->convert(name);
    return chosen != nullptr;
}

RunSettings readRunSettings(OptionTable& options)
{
    RunSettings settings;
    settings.quiet = flag(options, "-q", "--quiet");
    settings.summary = flag(options, "-s", "--summary");
    settings.keepGoing = flag(options, "--keep-going", "--keep-going");
    EventCosts& costs = settings.costs;
    convertIfPresent(options, "-D", costs.duplication);
    convertIfPresent(options, "-T", costs.transfer);
    convertIfPresent(options, "-L", costs.loss);
    TransferCostRule& transfer = settings.transferCost;
    convertIfPresent(options, "--type", transfer.type);
    if (transfer.type < 0 || transfer.type > 2) fail("Invalid argument for --type");
    convertIfPresent(options, "--thr", transfer.threshold);
    if (transfer.type == 2 && transfer.threshold < 1) fail("Invalid argument for --thr");
    transfer.additional = costs.transfer / 2;
    convertIfPresent(options, "--add", transfer.additional);
    settings.threads = readThreads(options);
    settings.recipients = readRecipientRule(options);
    settings.leafMapping = readLeafMapping(options);
    readPictureSettings(options, settings);
    if (Argument* argument = options.lookup("--newick")) {
        if (argument->value == "standard") settings.newick = NewickGrammar::Standard;
        else if (argument->value != "dtlrec") invalidValue(*argument);
    }
    return settings;
}

OutputFileNames readOutputFileNames(OptionTable& options)
{
    OutputFileNames names;
    auto read = [&](const char* word, std::optional<std::string>& name) {
        if (Argument* argument = options.lookup(word)) argument->convert(name.emplace());
    };
    read("--recphyloxml", names.recPhyloXml);
    read("--events", names.events);
    read("--transfers", names.transfers);
    read("--species-counts", names.speciesCounts);
    read("--svg", names.svg);
    read("--family-table", names.familyTable);
    read("--support", names.support);
    read("--sample-file", names.samples);
    read("--median", names.median);
    read("--html", names.html);
    read("--svg-dir", names.svgDir);
    return names;
}

PageRequest readPageRequest(OptionTable& options, const OutputFileNames& names)
{
    PageRequest request;
    const auto choice = [&](const char* word, const char* outputWord, const std::optional<std::string>& output,
                            FamilyChoice& target) {
        Argument* argument = options.lookup(word);
        if (!argument) return;
        if (!output) fail(std::string("option ") + word + " needs " + outputWord);
        target = FamilyChoice::parse(argument->value);
        if (target.kind == FamilyChoice::Kind::Named && target.names.empty()) invalidValue(*argument);
    };
    choice("--svg-families", "--svg-dir", names.svgDir, request.svgFamilies);
    choice("--html-families", "--html", names.html, request.htmlFamilies);
    return request;
}

SpaceRequest readSpaceRequest(OptionTable& options, const OutputFileNames& names, uint32_t seed)
{
    SpaceRequest request;
    request.supports = names.support.has_value();
    request.median = names.median.has_value();
    request.seed = seed;
    if (Argument* argument = options.lookup("--sample")) {
        argument->convert(request.samples);
        if (request.samples < 1) invalidValue(*argument);
    }
    if ((request.samples > 0) != names.samples.has_value())
        fail("options --sample and --sample-file must be given together");
    return request;
}

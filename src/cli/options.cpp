#include "cli/options.h"

#include <algorithm>
#include <thread>

#include "base/fail.h"
#include "cli/Argument.h"

namespace {

void convertIfPresent(const char* word, int& target)
{
    if (Argument* argument = Argument::lookup(word)) argument->convert(target);
}

[[noreturn]] void invalidValue(const Argument& argument)
{
    fail("invalid value of argument " + argument.name + " " + argument.value);
}

// Gene trees reconciled at once: all hardware threads unless given.
int readThreads()
{
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Argument* argument = Argument::lookup("--threads");
    if (!argument) return threads;
    argument->convert(threads);
    if (threads < 1) invalidValue(*argument);
    return threads;
}

// The rule for transfer recipients: the time test unless given.
RecipientRule readRecipientRule()
{
    Argument* argument = Argument::lookup("--recipients");
    if (!argument || argument->value == "time") return RecipientRule::Time;
    if (argument->value == "incomparable") return RecipientRule::Incomparable;
    invalidValue(*argument);
}

// The two ways of mapping gene leaves other than by equal names. The map file
// itself is read with the trees' leaves, when the species leaves are known.
LeafMappingRule readLeafMapping()
{
    LeafMappingRule rule;
    if (Argument* argument = Argument::lookup("--map")) argument->convert(rule.mapFile.emplace());
    if (Argument* argument = Argument::lookup("--sep")) {
        if (argument->value.size() != 1) invalidValue(*argument);
        rule.prefixSeparator = argument->value[0];
    }
    if (rule.mapFile && rule.prefixSeparator) fail("options --map and --sep cannot be used together");
    return rule;
}

}  // namespace

bool flag(const char* shortForm, const char* longForm)
{
    return Argument::lookup(shortForm) || Argument::lookup(longForm);
}

bool fileName(const char* shortForm, const char* longForm, std::string& name)
{
    Argument* shortArgument = Argument::lookup(shortForm);
    Argument* longArgument = Argument::lookup(longForm);
    Argument* chosen = shortArgument ? shortArgument : longArgument;
    if (chosen) chosen->convert(name);
    return chosen != nullptr;
}

RunSettings readRunSettings()
{
    RunSettings settings;
    settings.quiet = flag("-q", "--quiet");
    settings.summary = flag("-s", "--summary");
    EventCosts& costs = settings.costs;
    convertIfPresent("-D", costs.duplication);
    convertIfPresent("-T", costs.transfer);
    convertIfPresent("-L", costs.loss);
    TransferCostRule& transfer = settings.transferCost;
    convertIfPresent("--type", transfer.type);
    if (transfer.type < 0 || transfer.type > 2) fail("Invalid argument for --type");
    convertIfPresent("--thr", transfer.threshold);
    if (transfer.type == 2 && transfer.threshold < 1) fail("Invalid argument for --thr");
    transfer.additional = costs.transfer / 2;
    convertIfPresent("--add", transfer.additional);
    settings.threads = readThreads();
    settings.recipients = readRecipientRule();
    settings.leafMapping = readLeafMapping();
    return settings;
}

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

/*
 * Turns option words into settings by asking the option table for one word after another,
 * converting the value found and failing on one out of range. A setting holds its default before
 * its option is looked up, so an absent option leaves it alone. Some readers depend on earlier
 * results: the extra transfer cost on the transfer cost, the collapse threshold on the polytomy
 * rule, and the space request on output names that are already final. Combinations that exclude
 * each other are refused here too, before any input is read.
 */
#include "cli/options.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/Failure.h"
#include "base/processors.h"
#include "output/output_kinds.h"

namespace {

// The target must hold its default before the call, since an absent word leaves it untouched.
void convertIfPresent(OptionTable& options, const char* word, int& target)
{
    if (Argument* argument = options.lookup(word)) argument->convert(target);
}

// Gene trees reconciled at once: the processors the process may run on unless given.
int readThreads(OptionTable& options)
{
    // The default goes in first and convert overwrites it; the range check below therefore applies
    // only to a number the user gave.
    int threads = static_cast<int>(availableProcessors());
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
    // No return follows because invalidValue is declared noreturn; any word but the two above ends
    // here.
    invalidValue(*argument);
}

// The three ways of mapping gene leaves other than by equal names. The map file
// itself is read with the trees' leaves, when the species leaves are known.
LeafMappingRule readLeafMapping(OptionTable& options)
{
    LeafMappingRule rule;
    if (std::string map; namedFile(options, "--map", map)) rule.mapFile = map;
    if (Argument* argument = options.lookup("--sep")) {
        // The size counts bytes, so the separator is a single char: "_" is accepted, while "__",
        // an empty value or a character of several UTF-8 bytes is refused.
        if (argument->value.size() != 1) invalidValue(*argument);
        rule.prefixSeparator = argument->value[0];
    }
    // At most one of the three rules may be set, so each pair is tested. This pair is tested
    // before --sep-end is looked up, so with all three given it is the one reported.
    if (rule.mapFile && rule.prefixSeparator) fail("options --map and --sep cannot be used together");
    if (Argument* argument = options.lookup("--sep-end")) {
        if (argument->value.size() != 1) invalidValue(*argument);
        rule.suffixSeparator = argument->value[0];
    }
    if (rule.mapFile && rule.suffixSeparator) fail("options --map and --sep-end cannot be used together");
    if (rule.prefixSeparator && rule.suffixSeparator) fail("options --sep and --sep-end cannot be used together");
    return rule;
}

// The number of highways of the picture (0 or more), its gene tree, and the
// families of the folder of pictures and of the page.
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
        // Kept as text, because a number and a family name share this option. "0" and "000" were
        // refused above, while "12" and "fam0" pass.
        settings.svgFamily = argument->value;
    }
    // Both lists follow the same rule and are stored whole, commas included: ",," is refused,
    // while "a,b" and ",a" are kept as written.
    for (auto [word, list] : {std::pair{"--svg-families", &settings.svgFamilies},
                              std::pair{"--html-families", &settings.htmlFamilies}}) {
        Argument* argument = options.lookup(word);
        if (!argument) continue;
        // A list needs a name besides its commas.
        if (argument->value.find_first_not_of(',') == std::string::npos) invalidValue(*argument);
        *list = argument->value;
    }
}

// --collapse-below: a number, to which support values are compared as
// written. Only the standard notation reads supports, and contracted
// branches are resolved by the optimal rule alone.
void readCollapseThreshold(OptionTable& options, PolytomyRule& rule, bool supportsRead)
{
    Argument* argument = options.lookup("--collapse-below");
    if (!argument) return;
    const std::string& text = argument->value;
    double threshold = 0;
    // from_chars ignores the locale and stops at the first character that does not fit, so the end
    // pointer must reach the end of the text: "70" passes, "70%" stops at the percent sign and is
    // refused. It also reads "inf" and "nan", which is why the value must be tested for being
    // finite.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threshold);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(threshold) ||
        threshold < 0)
        invalidValue(*argument);
    if (!supportsRead) fail("option --collapse-below needs --newick standard, or --species and --families");
    if (!rule.optimal) fail("option --collapse-below cannot be used with --polytomies random");
    rule.collapseBelow = threshold;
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
    // With "-i a --input b" the name becomes "a". Without either form the name keeps what it held
    // and the result is false.
    Argument* shortArgument = options.lookup(shortForm);
    Argument* longArgument = options.lookup(longForm);
    Argument* chosen = shortArgument ? shortArgument : longArgument;
    if (chosen) chosen->convert(name);
    return chosen != nullptr;
}

bool namedFile(OptionTable& options, const char* word, std::string& name)
{
    Argument* argument = options.lookup(word);
    if (!argument) return false;
    // An empty value is an error at once here, whereas fileName has no such test and its callers
    // look for an empty name themselves.
    if (argument->value.empty()) fail("option " + argument->name + " needs a file name");
    name = argument->value;
    return true;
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
    // The threshold is checked for type 2 alone; with types 0 and 1 a value below 1 passes.
    if (transfer.type == 2 && transfer.threshold < 1) fail("Invalid argument for --thr");
    // Half the transfer cost is the default for --add, so this must come after -T is read and
    // before --add. The division is between integers: a transfer cost of 3 gives 1.
    transfer.additional = costs.transfer / 2;
    convertIfPresent(options, "--add", transfer.additional);
    settings.threads = readThreads(options);
    settings.recipients = readRecipientRule(options);
    settings.leafMapping = readLeafMapping(options);
    readPictureSettings(options, settings);
    if (Argument* argument = options.lookup("--newick")) {
        // "dtlrec" is accepted but changes nothing, as it names the notation already set by
        // default.
        if (argument->value == "standard") settings.newick = NewickGrammar::Standard;
        else if (argument->value != "dtlrec") invalidValue(*argument);
    }
    return settings;
}

OutputFileNames readOutputFileNames(OptionTable& options)
{
    OutputFileNames names;
    // The files and the output kinds share one index. emplace makes the name present before its
    // value is converted, so an option given without a file stays distinct from one not given:
    // present but empty, which the output folder fills in or readOutputNames refuses.
    for (size_t i = 0; i < outputKinds().size(); ++i)
        if (Argument* argument = options.lookup(outputKinds()[i].option)) argument->convert(names.files[i].emplace());
    return names;
}

PolytomyRule readPolytomyRule(OptionTable& options, bool optimalByDefault)
{
    PolytomyRule rule;
    rule.optimal = optimalByDefault;
    if (Argument* argument = options.lookup("--polytomies")) {
        if (argument->value == "optimal") rule.optimal = true;
        else if (argument->value == "random") rule.optimal = false;
        else invalidValue(*argument);
    }
    if (Argument* argument = options.lookup("--polytomy-limit")) {
        argument->convert(rule.limit);
        // Beyond this the unions of a polytomy's children do not fit in memory.
        if (rule.limit < 2 || rule.limit > 24) invalidValue(*argument);
    }
    // The flag serves twice: readOutputNames sets it for families runs and standard notation,
    // which are also the runs where supports are read. The call comes after --polytomies because
    // the threshold is refused under the random rule.
    readCollapseThreshold(options, rule, optimalByDefault);
    return rule;
}

SpaceRequest readSpaceRequest(OptionTable& options, const OutputFileNames& names, uint32_t seed)
{
    SpaceRequest request;
    // The names decide what is computed, so they must already include those the output folder
    // supplied.
    request.supports = names.needsSupports();
    request.median = names.of("--median").has_value();
    request.seed = seed;
    if (Argument* argument = options.lookup("--sample")) {
        argument->convert(request.samples);
        if (request.samples < 1) invalidValue(*argument);
    }
    // Fails when just one of the two is present: "--sample 5" without a file compares true with
    // false. A file name supplied by the output folder counts as given.
    if ((request.samples > 0) != names.of("--sample-file").has_value())
        fail("options --sample and --sample-file must be given together");
    return request;
}

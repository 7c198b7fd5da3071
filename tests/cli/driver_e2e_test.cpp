// The command line and the driver, end to end: every option, every early exit
// and every error of the driver and the argument table, with the exact bytes
// on both streams, the exit status and the output file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_case.h"

namespace {

// A species tree and one rooted gene tree of the same shape: a run whose
// report has no tie to break, reconciled at cost 0.
const std::string kTrees = "((a,b),c);\n((a,b),c);\n";

// The settings line of a run without -D, -T and -L. It must agree with the defaults named in the
// usage text, and it is left out under -q.
const std::string kDefaultCosts = "Duplication cost: 2, Transfer cost: 3, Loss cost: 1\n";
// These lines follow the seed line and hold for kTrees alone: three leaves, a rooted gene tree,
// and one gene tree in all. Another input text would need its own counts here.
const std::string kProgress =
    "input species tree of 3 taxa\n"
    "rooted input gene tree of 3 taxa\n"
    "1 input gene trees total\n"
    "Computing...\n";
// The whole report for kTrees. Inner nodes are numbered from the root, n1 and n2 in the species
// tree and m1 and m2 in the gene tree. The parent of a and b maps to n2 and the root to n1, both
// as speciations, so no event is paid for and the cost is 0. The two leading line ends belong to
// the report, as they are there under -q too.
const std::string kReport =
    "\n\n"
    " ------------ Reconciliation for Gene Tree 1 (rooted) -------------\n"
    "Species Tree: \n"
    "((a,b)n2,c)n1;\n"
    "\n"
    "Gene Tree: \n"
    "((a,b)m2,c)m1;\n"
    "\n"
    "Reconciliation:\n"
    "a: Leaf Node\n"
    "b: Leaf Node\n"
    "m2 = LCA[a, b]: Speciation, Mapping --> n2\n"
    "c: Leaf Node\n"
    "m1 = LCA[a, c]: Speciation, Mapping --> n1\n"
    "\n"
    "The minimum reconciliation cost is: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";
// With -s this takes the place of the report, in the output file as well as on standard output. It
// starts with two line ends, as the report does.
const std::string kSummary = "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";
// The last line of a run that is not quiet. It stays on standard output even when the report goes
// to a file.
const std::string kTime = "\ntime: 0s\n";
const std::string kVersion = "1.0\n";

// The values are passed as text so that a case spells out the digits it expects, not a number
// converted by the test. For example, "0x10" given to -L must come back as "0".
std::string costs(const std::string& d, const std::string& t, const std::string& l)
{
    return "Duplication cost: " + d + ", Transfer cost: " + t + ", Loss cost: " + l + "\n";
}

// Follows the costs line when the type is 1 or 2. With the default transfer cost of 3 the
// additional cost is 3 / 2 = 1, so typeLine(1, "10", "1") is the line for --type 1 alone.
std::string typeLine(int type, const std::string& threshold, const std::string& add)
{
    return "Using Type " + std::to_string(type) + " variable transfer costs. Threshold: " + threshold +
           ", Additional transfer cost: " + add + "\n";
}

// Shows the seed after its conversion, so "+7" is expected as 7 and "12abc" as 12.
std::string seedLine(const std::string& seed) { return "Random seed: " + seed + "\n"; }

// Standard output of a complete run that is not quiet; before holds the lines
// in front of the seed line (file lines, costs, type line).
std::string normalRun(const std::string& seed, const std::string& before = kDefaultCosts)
{
    // The order is fixed by the driver: file lines, costs and type line, then seed, progress,
    // report and time. A case with file lines has to pass the costs line again, because its
    // argument replaces the default one.
    return before + seedLine(seed) + kProgress + kReport + kTime;
}

// The help text, byte for byte, with the program name as it was invoked in the first line only.
// Some long lines are split over two literals with no line end between them, so a line end must
// not be added at each literal. A new or reworded option in dtlrec's help has to be changed here
// too, or each help case that succeeds fails.
std::string usage(const std::string& program)
{
    return "Usage: " + program + " [ARGUMENT]\n"
           "\n"
           "  -i, --input                 input file\n"
           "  -o, --output                output file\n"
           "  -D,                         Duplication cost (whole number only, default value 2)\n"
           "  -T,                         Transfer cost (whole number only, default value 3)\n"
           "  -L,                         Loss cost (whole number only, default value 1)\n"
           "      --type  0|1|2           type of transfer cost to use\n"
           "                                0 - Fixed transfer cost [default]\n"
           "                                1 - Simple threshold based variable transfer cost\n"
           "                                2 - General threshold based variable transfer cost\n"
           "      --thr <whole number>    threshold value for use with types 1 and 2 above (default 10)\n"
           "      --add <whole number>    additional transfer cost for use with types 1 and 2 above\n"
           "                              (default value is transfer cost divided by 2, rounded down)\n"
           "      --seed <whole number>   set a user defined random number generator seed.\n"
           "      --threads <whole number> number of gene trees reconciled at once (default: all cores)\n"
           "      --recipients time|incomparable  which species nodes may receive a transfer (default time)\n"
           "      --map <file>            map gene leaves to species leaves by the lines \"gene species\" of a file\n"
           "      --sep <character>       map a gene leaf to the species leaf named by the longest prefix of its name before this character\n"
           "      --recphyloxml <file>    write the reconciliations as one recPhyloXML document\n"
           "      --events <file>         write one tab-separated line per gene node\n"
           "      --transfers <file>      write one tab-separated line per transfer\n"
           "      --species-counts <file> write the events summed per species node as a tab-separated table\n"
           "      --svg <file>            draw the events summed per species branch, and the most frequent transfers, as an SVG picture\n"
           "      --svg-transfers <number> transfer highways the picture draws, the most frequent pairs (default 20)\n"
           "      --svg-family <name>     the family (by its name, or a gene tree by its number) the picture draws inside the species tree\n"
           "      --svg-dir <folder>      draw a picture of each family alone, FOLDER/FAMILY.svg\n"
           "      --svg-families <list>   the families --svg-dir draws, names separated by commas (default all)\n"
           "      --html <file>           write the run as one page: its record, the pictures and the tables\n"
           "      --html-families <list>  the families the page pictures: names separated by commas, or all (default the 50 costliest)\n"
           "  -q, --quiet                 no process output\n"
           "  -s, --summary               only output summary statistics\n"
           "  -v, --version               version number\n"
           "  -h, --help                  brief help message\n"
           "      --sep-end <character>   map a gene leaf to the species leaf named by the longest end of its name after this character\n"
           "      --newick dtlrec|standard  the Newick notation of the input: dtlrec's own [default] or that of phylogenetics programs\n"
           "      --polytomies random|optimal  resolve nodes of more than two children at random, or into the resolution\n"
           "                              of least cost (default: optimal in families runs and with --newick standard)\n"
           "      --gene-samples <file>   a sample of gene trees of one family (bootstrap, posterior), amalgamated; -i "
           "holds the species tree alone\n"
           "      --amalgamate            in a families run: a gene tree file of several trees is a sample, "
           "amalgamated\n"
           "      --polytomy-limit <number> nodes of more children are resolved at random (default 12)\n"
           "      --collapse-below <number> contract the inner branches of a gene tree whose support is below the number,\n"
           "                              then resolve the nodes they open optimally\n"
           "      --species <file>        with --families: the species tree (in place of -i)\n"
           "      --families <file>       with --species: the gene tree families, in GeneRax's families-file format\n"
           "      --family-table <file>   write one tab-separated line per family (per gene tree) with its totals\n"
           "      --keep-going            skip a family (gene tree) that cannot be reconciled, with a warning; exit status 3\n"
           "      --run-info <file>       write the record of the run (version, command line, seed, settings, inputs, totals) as JSON\n"
           "      --support <file>        write the number of optimal reconciliations holding each event, and its share, as a tab-separated table\n"
           "      --sample <number>       with --sample-file: optimal reconciliations drawn uniformly at random per gene tree\n"
           "      --sample-file <file>    with --sample: write the samples as the events table with a sample column\n"
           "      --median <file>         write the optimal reconciliation whose events have the largest summed support, as the events table\n"
           "      --orthology <file>      write the relation of every pair of genes of a family and its support (grows with the square of a family's size)\n"
           "      --orthogroups <file>    write the genes descending from each gene copy of every ancestral species, one row per group\n"
           "      --family-species <file> write the events and gene copies of each family on each species branch\n"
           "      --copies <file>         write the gene copies of each family at every species node, as a matrix\n"
           "      --nhx <file>            write each reconciled gene tree on one line in NHX, with its species, duplications and transfers\n"
           "      --shard K/N             reconcile only the K-th of N shards of the gene trees (needs --seed)\n"
           "      --shard-dir <folder>    with --shard: leave the shard's results in this folder, for --merge\n"
           "      --merge <folders>       write the outputs of the whole run from the folders of all its shards, separated by commas\n"
           "      --merge-list <file>     as --merge, with the folders one per line of a file\n"
           "      --outdir <folder>       write the report, the record of the run and every output that costs no "
           "extra work into this folder\n";
}

// The second line repeats the program name as invoked, so a case that sets programName must pass
// the same name here. A stray value is reported under an empty word, which leaves a blank at the
// end of the first line.
std::string unknown(const std::string& word, const std::string& program = "dtlrec")
{
    return "ERROR: Unknown argument " + word + "\nTry " + program + " --help for a list of arguments\n";
}

// The value is echoed as it was given, before any trimming: " -5" gives two blanks between the
// option and the minus sign. An empty value leaves one blank before the line end.
std::string invalid(const std::string& word, const std::string& value)
{
    return "ERROR: invalid value of argument " + word + " " + value + "\n";
}

// Takes the option word without its value, so "-D 1 -D=2" is reported as -D. Two stray values
// share the empty word and are reported as a repetition of it.
std::string repeated(const std::string& word) { return "ERROR: more than one argument " + word + "\n"; }

// A number outside 0 to 2 gives this line, without the value. Text that is no number at all, such
// as "one", gives the line of invalid() instead.
const std::string kTypeError = "ERROR: Invalid argument for --type\n";
// Used when type 2 is given a threshold below 1. Type 1 has no such check and takes 0.
const std::string kThrError = "ERROR: Invalid argument for --thr\n";

// An empty class derived from the shared fixture gives these cases a suite name of their own, to
// which the instantiations at the end of the file attach their tables.
class DriverCases : public EndToEndTest {};

// One body serves all the tables below. What a case expects is held in its EndToEndCase alone, so
// a new check is a new row and not a new test.
TEST_P(DriverCases, Run) { expectCase(GetParam()); }

// Complete runs: what each option adds to or takes from standard output.
std::vector<EndToEndCase> runCases()
{
    // Designated initializers must keep the order in which EndToEndCase declares its fields, and a
    // field left out keeps its default. @DIR@ appears in arguments and expected texts alike, as
    // the folder's name is not known here. Rows giving an outputFile of "" expect an empty file,
    // while a row without one expects none, as in ShortOutputFormWinsOverLong. The largest seed
    // accepted is 4294967295, which is 2 to the power of 32, less 1. A word after a flag is taken
    // as its value and dropped, so "-q yes" runs as -q.
    return {
        {.name = "SeedOnly", .args = {"--seed", "1"}, .input = kTrees, .out = normalRun("1")},
        {.name = "SeedZeroIsEchoed", .args = {"--seed", "0"}, .input = kTrees, .out = normalRun("0")},
        {.name = "SeedLargestUnsigned", .args = {"--seed", "4294967295"}, .input = kTrees,
         .out = normalRun("4294967295")},
        {.name = "SeedAttachedWithEquals", .args = {"--seed=5"}, .input = kTrees, .out = normalRun("5")},
        {.name = "SeedTrailingLettersIgnored", .args = {"--seed", "12abc"}, .input = kTrees,
         .out = normalRun("12")},
        {.name = "SeedLeadingBlank", .args = {"--seed", " 9"}, .input = kTrees, .out = normalRun("9")},
        {.name = "SeedPlusSign", .args = {"--seed", "+7"}, .input = kTrees, .out = normalRun("7")},
        {.name = "QuietLeavesTheReportAlone", .args = {"-q", "--seed", "1"}, .input = kTrees, .out = kReport},
        {.name = "QuietLongForm", .args = {"--quiet", "--seed", "1"}, .input = kTrees, .out = kReport},
        {.name = "ValueOfAFlagIsIgnored", .args = {"-q", "yes", "--seed", "1"}, .input = kTrees,
         .out = kReport},
        {.name = "FlagWithEqualsAndEmptyValue", .args = {"-q=", "--seed", "1"}, .input = kTrees,
         .out = kReport},
        {.name = "Summary", .args = {"-s", "--seed", "1"}, .input = kTrees,
         .out = kDefaultCosts + seedLine("1") + kProgress + kSummary + kTime},
        {.name = "SummaryLongForm", .args = {"--summary", "--seed", "1"}, .input = kTrees,
         .out = kDefaultCosts + seedLine("1") + kProgress + kSummary + kTime},
        {.name = "SummaryQuiet", .args = {"-s", "-q", "--seed", "1"}, .input = kTrees, .out = kSummary},
        {.name = "TypeZeroPrintsNoTypeLine", .args = {"--type", "0", "--seed", "1"}, .input = kTrees,
         .out = normalRun("1")},
        {.name = "TypeOneWithDefaults", .args = {"--type", "1", "--seed", "1"}, .input = kTrees,
         .out = normalRun("1", kDefaultCosts + typeLine(1, "10", "1"))},
        {.name = "TypeTwoWithThresholdAndAdd", .args = {"--type", "2", "--thr", "4", "--add", "5", "--seed", "1"},
         .input = kTrees, .out = normalRun("1", kDefaultCosts + typeLine(2, "4", "5"))},
        {.name = "TypeLineLeftOutWhenQuiet", .args = {"--type", "2", "-q", "--seed", "1"}, .input = kTrees,
         .out = kReport},
        {.name = "InputFromFile", .args = {"-i", "@DIR@/in.txt", "--seed", "1"}, .out =
             normalRun("1", "Input file: @DIR@/in.txt\n" + kDefaultCosts), .inputFile = kTrees},
        {.name = "InputLongForm", .args = {"--input", "@DIR@/in.txt", "--seed", "1"}, .out =
             normalRun("1", "Input file: @DIR@/in.txt\n" + kDefaultCosts), .inputFile = kTrees},
        {.name = "InputFileWinsOverStandardInput", .args = {"-i", "@DIR@/in.txt", "--seed", "1"},
         .input = "not a tree", .out = normalRun("1", "Input file: @DIR@/in.txt\n" + kDefaultCosts),
         .inputFile = kTrees},
        {.name = "ShortInputFormWinsOverLong",
         .args = {"-i", "@DIR@/in.txt", "--input", "@DIR@/missing.txt", "--seed", "1"},
         .out = normalRun("1", "Input file: @DIR@/in.txt\n" + kDefaultCosts), .inputFile = kTrees},
        {.name = "ReportToOutputFile", .args = {"-o", "@DIR@/out.txt", "--seed", "1"}, .input = kTrees,
         .out = "Output file: @DIR@/out.txt\n" + kDefaultCosts + seedLine("1") + kProgress + kTime,
         .outputFile = kReport},
        {.name = "OutputLongForm", .args = {"--output", "@DIR@/out.txt", "--seed", "1"}, .input = kTrees,
         .out = "Output file: @DIR@/out.txt\n" + kDefaultCosts + seedLine("1") + kProgress + kTime,
         .outputFile = kReport},
        {.name = "OutputFileIsEmptiedFirst", .args = {"-q", "-o", "@DIR@/out.txt", "--seed", "1"},
         .input = kTrees, .outputFile = kReport, .outputBefore = "an older and much longer text\n\n\n\n\n"},
        {.name = "SummaryToOutputFile", .args = {"-s", "-o", "@DIR@/out.txt", "--seed", "1"}, .input = kTrees,
         .out = "Output file: @DIR@/out.txt\n" + kDefaultCosts + seedLine("1") + kProgress + kTime,
         .outputFile = kSummary},
        // The file of --output must not be created when -o is given too.
        {.name = "ShortOutputFormWinsOverLong",
         .args = {"-o", "@DIR@/short.txt", "--output", "@DIR@/out.txt", "-q", "--seed", "1"}, .input = kTrees},
        {.name = "InputAndOutputFiles", .args = {"-o", "@DIR@/out.txt", "-i", "@DIR@/in.txt", "--seed", "1"},
         .out = "Input file: @DIR@/in.txt\nOutput file: @DIR@/out.txt\n" + kDefaultCosts + seedLine("1") +
                kProgress + kTime,
         .outputFile = kReport, .inputFile = kTrees},
        {.name = "MalformedInputAfterOutputOpened", .args = {"-q", "-o", "@DIR@/out.txt", "--seed", "1"},
         .input = "", .err = "ERROR: missing input for species tree line 1 column 1\n", .status = 1,
         .outputFile = ""},
    };
}

// The costs, types and conversions, shown by -v, which prints the settings
// lines and stops before any reading.
std::vector<EndToEndCase> settingsCases()
{
    // No seed line is expected in any row, because -v ends the run before it is printed. Numbers
    // are read up to the first character that does not fit: "12abc" gives 12, and "0x10" gives 0
    // as reading stops at the x. The default of --add is the transfer cost halved toward zero, so
    // 7 gives 3 and -5 gives -2. A threshold is checked only for type 2, which is why -4 passes
    // when no type is given. Rows that expect an error may leave out -v, since the run ends
    // earlier still.
    return {
        {.name = "CostsAsSeparateWords", .args = {"-D", "4", "-T", "6", "-L", "2", "-v"},
         .out = costs("4", "6", "2") + kVersion},
        {.name = "CostsAttachedWithEquals", .args = {"-D=4", "-T=6", "-L=2", "-v"}, .out = costs("4", "6", "2") + kVersion},
        {.name = "NegativeCostsNeedEquals", .args = {"-D=-1", "-T=-2", "-L=-3", "-v"},
         .out = costs("-1", "-2", "-3") + kVersion},
        {.name = "TrailingLettersIgnored", .args = {"-D", "12abc", "-v"}, .out = costs("12", "3", "1") + kVersion},
        {.name = "HexadecimalReadsItsZero", .args = {"-L", "0x10", "-v"}, .out = costs("2", "3", "0") + kVersion},
        {.name = "PlusSign", .args = {"-T", "+7", "-v"}, .out = costs("2", "7", "1") + kVersion},
        {.name = "LeadingBlank", .args = {"-D", " 42", "-v"}, .out = costs("42", "3", "1") + kVersion},
        {.name = "SmallestInt", .args = {"-D=-2147483648", "-v"}, .out = costs("-2147483648", "3", "1") + kVersion},
        {.name = "AddDefaultsToHalfTheTransferCost", .args = {"-T", "7", "--type", "1", "-v"},
         .out = costs("2", "7", "1") + typeLine(1, "10", "3") + kVersion},
        {.name = "AddDefaultRoundsTowardZero", .args = {"-T=-5", "--type", "1", "-v"},
         .out = costs("2", "-5", "1") + typeLine(1, "10", "-2") + kVersion},
        {.name = "AddGivenOverridesDefault", .args = {"-T", "7", "--type", "2", "--add", "0", "-v"},
         .out = costs("2", "7", "1") + typeLine(2, "10", "0") + kVersion},
        {.name = "ThresholdZeroAllowedForTypeOne", .args = {"--type", "1", "--thr", "0", "-v"},
         .out = kDefaultCosts + typeLine(1, "0", "1") + kVersion},
        {.name = "ThresholdOneAllowedForTypeTwo", .args = {"--type", "2", "--thr", "1", "-v"},
         .out = kDefaultCosts + typeLine(2, "1", "1") + kVersion},
        {.name = "ThresholdWithoutTypeIsNotShown", .args = {"--thr=-4", "-v"}, .out = kDefaultCosts + kVersion},
        {.name = "ThresholdBelowOneForTypeTwo", .args = {"--type", "2", "--thr", "0"}, .err = kThrError, .status = 1},
        {.name = "NegativeThresholdForTypeTwo", .args = {"--type", "2", "--thr=-3", "-v"}, .err = kThrError,
         .status = 1},
        // The threshold is checked as soon as it is read, before --add is converted.
        {.name = "ThresholdCheckedBeforeAddConversion", .args = {"--add", "x", "--type", "2", "--thr", "0"},
         .err = kThrError, .status = 1},
        {.name = "TypeOneDoesNotCheckThreshold", .args = {"--add", "x", "--type", "1", "--thr", "0"},
         .err = invalid("--add", "x"), .status = 1},
        {.name = "TypeAboveRange", .args = {"--type", "3"}, .err = kTypeError, .status = 1},
        {.name = "TypeBelowRange", .args = {"--type=-1"}, .err = kTypeError, .status = 1},
        // The range of --type is checked before --thr and --add are converted,
        // but after the costs.
        {.name = "TypeRangeBeforeThresholdConversion", .args = {"--thr", "x", "--add", "y", "--type", "3"},
         .err = kTypeError, .status = 1},
        {.name = "CostConversionBeforeTypeRange", .args = {"--type", "3", "-L", "x"}, .err = invalid("-L", "x"),
         .status = 1},
        {.name = "SettingsErrorBeforeInputFile", .args = {"-i", "@DIR@/missing.txt", "--type", "9"},
         .err = kTypeError, .status = 1},
    };
}

// Values that do not convert, and the order in which the options are tried:
// --seed, -D, -T, -L, --type, --thr, --add, whatever the command-line order.
std::vector<EndToEndCase> conversionCases()
{
    // The list is kept in a variable because the loop below adds rows to it. The overflow rows use
    // the first value too large: 2147483648 is one above the largest int, and 4294967296 one above
    // the largest unsigned. A negative seed is refused even behind a blank, so it does not wrap
    // round to a large number. None of the rows expects standard output, although -q is mostly
    // absent: conversion fails before the first settings line is printed.
    std::vector<EndToEndCase> cases = {
        {.name = "LettersOnly", .args = {"-D", "abc"}, .err = invalid("-D", "abc"), .status = 1},
        {.name = "EmptyValueAfterEquals", .args = {"-D="}, .err = invalid("-D", ""), .status = 1},
        {.name = "EmptyWordAsValue", .args = {"-T", ""}, .err = invalid("-T", ""), .status = 1},
        {.name = "BlanksOnly", .args = {"-L", "   "}, .err = invalid("-L", "   "), .status = 1},
        {.name = "OptionStandingLast", .args = {"--seed", "1", "-D"}, .err = invalid("-D", ""), .status = 1},
        // -1 as a separate word is an option word of its own, leaving -D empty.
        {.name = "NegativeAsSeparateWord", .args = {"-D", "-1"}, .err = invalid("-D", ""), .status = 1},
        {.name = "IntOverflow", .args = {"-T", "2147483648"}, .err = invalid("-T", "2147483648"), .status = 1},
        {.name = "SeedNegative", .args = {"--seed=-5"}, .err = invalid("--seed", "-5"), .status = 1},
        {.name = "SeedNegativeAfterBlank", .args = {"--seed", " -5"}, .err = invalid("--seed", " -5"), .status = 1},
        {.name = "SeedOverflow", .args = {"--seed", "4294967296"}, .err = invalid("--seed", "4294967296"),
         .status = 1},
        {.name = "SeedEmpty", .args = {"--seed", "-q"}, .err = invalid("--seed", ""), .status = 1},
        {.name = "TypeNotANumber", .args = {"--type", "one"}, .err = invalid("--type", "one"), .status = 1},
        {.name = "ThresholdNotANumber", .args = {"--thr", "ten"}, .err = invalid("--thr", "ten"), .status = 1},
        {.name = "AddNotANumber", .args = {"--add", "x1"}, .err = invalid("--add", "x1"), .status = 1},
        // A conversion error comes before the input file is opened.
        {.name = "ConversionBeforeInputFile", .args = {"-i", "@DIR@/missing.txt", "-D", "x"},
         .err = invalid("-D", "x"), .status = 1},
    };
    // Every one of the seven invalid, given in reverse order; each row drops
    // the option the row before reported.
    const std::vector<std::pair<std::string, std::string>> order = {
        {"--seed", "Seed"}, {"-D", "D"}, {"-T", "T"}, {"-L", "L"}, {"--type", "Type"}, {"--thr", "Thr"}, {"--add", "Add"}};
    // Row by row the first option still present moves one place along the order. With first = 0
    // all seven are bad and --seed must be reported; with first = 6 only --add=badAdd is left and
    // is reported itself.
    for (size_t first = 0; first < order.size(); ++first) {
        std::vector<std::string> args;
        // The comparison uses k before it is lowered, so the body sees 6 down to first and the
        // loop ends without the unsigned index ever being used below zero. Adding the words from
        // the back makes the command line run against the order of conversion, so a program
        // reporting the first bad word it meets would fail.
        for (size_t k = order.size(); k-- > first;) args.push_back(order[k].first + "=bad" + order[k].second);
        // The second member of each pair is the option without its dashes, because GoogleTest
        // allows only letters, digits and underscores in the name of a parameterized test. It also
        // makes each bad value differ, so the error shows which option was reported.
        cases.push_back({.name = "FirstInvalidIs" + order[first].second, .args = args,
                         .err = invalid(order[first].first, "bad" + order[first].second), .status = 1});
    }
    // The seven generated rows follow the written ones, and their names must differ from those,
    // since all of them go into one instantiation.
    return cases;
}

// How the words become option words and values.
std::vector<EndToEndCase> parsingCases()
{
    // An option word takes at most one value, and any further word is a stray value stored under
    // the empty name. In "-D 5 6 7" the 5 belongs to -D, 6 becomes the empty name's entry and 7
    // repeats it. Repetitions end the run while the words are being read, so those rows expect
    // nothing on standard output. Unknown words are found later, after the costs line, so rows
    // without -q expect that line first. A flag given in both forms uses up the short one and
    // leaves the long one unknown. In byte order "-X" comes before "-x", and "--z" before "-a".
    return {
        {.name = "RepeatedFlag", .args = {"-q", "-q"}, .err = repeated("-q"), .status = 1},
        {.name = "RepeatedWithValues", .args = {"-D", "1", "-D=2"}, .err = repeated("-D"), .status = 1},
        {.name = "RepeatedLongOption", .args = {"--seed", "1", "--seed", "1"}, .err = repeated("--seed"),
         .status = 1},
        // Parsing ends the program before any value is converted.
        {.name = "RepeatedBeforeConversion", .args = {"--seed", "abc", "-T", "1", "-T", "2"},
         .err = repeated("-T"), .status = 1},
        {.name = "StrayValueHasEmptyName", .args = {"--seed", "1", "2"}, .out = kDefaultCosts, .err = unknown(""),
         .status = 1},
        {.name = "StrayValueAtTheStart", .args = {"a", "--seed", "1"}, .out = kDefaultCosts, .err = unknown(""),
         .status = 1},
        {.name = "StrayEmptyWord", .args = {"--seed", "1", "-q", "x", ""}, .err = unknown(""), .status = 1},
        {.name = "TwoStrayValues", .args = {"a", "b"}, .err = repeated(""), .status = 1},
        {.name = "TwoStrayValuesAfterAValue", .args = {"-D", "5", "6", "7"}, .err = repeated(""), .status = 1},
        // The scan is left to right: the first repetition met is reported.
        {.name = "StrayRepetitionMetFirst", .args = {"a", "b", "-q", "-q"}, .err = repeated(""), .status = 1},
        {.name = "FlagRepetitionMetFirst", .args = {"-q", "-q", "a", "b"}, .err = repeated("-q"), .status = 1},
        {.name = "EqualsSplitsAtTheFirst", .args = {"--input=@DIR@/a=b"},
         .out = "Input file: @DIR@/a=b\n", .err = "ERROR: input file @DIR@/a=b not found\n", .status = 1},
        {.name = "CombinedShortFlagsAreOneWord", .args = {"-qs", "--seed", "1"}, .out = kDefaultCosts,
         .err = unknown("-qs"), .status = 1},
        {.name = "UnknownOption", .args = {"--bogus"}, .out = kDefaultCosts, .err = unknown("--bogus"), .status = 1},
        {.name = "UnknownOptionWithValue", .args = {"--bogus=1", "-q"}, .err = unknown("--bogus"), .status = 1},
        {.name = "UnknownNamesTheProgramAsInvoked", .args = {"-x"}, .out = kDefaultCosts,
         .err = unknown("-x", "./bin/dtlrec"), .status = 1, .programName = "./bin/dtlrec"},
        // Of several unknown words the smallest in byte order is reported.
        {.name = "UnknownSmallestInByteOrder", .args = {"-x", "-X", "-q"}, .err = unknown("-X"), .status = 1},
        {.name = "UnknownDoubleDashBeforeSingle", .args = {"-a", "--z", "-q"}, .err = unknown("--z"), .status = 1},
        {.name = "SingleDashLongWordIsUnknown", .args = {"-quiet"}, .out = kDefaultCosts, .err = unknown("-quiet"),
         .status = 1},
        {.name = "QuietInBothForms", .args = {"-q", "--quiet"}, .err = unknown("--quiet"), .status = 1},
        {.name = "SummaryInBothForms", .args = {"-s", "--summary"}, .out = kDefaultCosts, .err = unknown("--summary"),
         .status = 1},
        {.name = "HelpInBothForms", .args = {"-h", "--help"}, .out = kDefaultCosts, .err = unknown("--help"),
         .status = 1},
        // Unknown words are reported after the settings lines, before the seed line.
        {.name = "UnknownAfterTypeLine", .args = {"--type", "1", "-y"}, .out = kDefaultCosts + typeLine(1, "10", "1"),
         .err = unknown("-y"), .status = 1},
        {.name = "UnknownLeavesTheOutputFileAsItWas", .args = {"-o", "@DIR@/out.txt", "--bogus"},
         .out = "Output file: @DIR@/out.txt\n" + kDefaultCosts, .err = unknown("--bogus"), .status = 1,
         .outputFile = "old", .outputBefore = "old"},
    };
}

// Version and help, and the input and output files they run into.
std::vector<EndToEndCase> earlyExitCases()
{
    // The rows together fix the order of the steps: the input file is opened, then the output
    // file, then come the settings lines, the version, the check for unknown words, the seed line
    // and the help. So -v hides --bogus while -h does not. Help rows without -q give a seed,
    // because the seed line comes before the usage text and must be known. Opening an output
    // creates a missing file but does not empty an old one, which is why "old report" survives -v
    // although the same option leaves a new file empty.
    return {
        {.name = "Version", .args = {"-v"}, .out = kDefaultCosts + kVersion},
        {.name = "VersionLongForm", .args = {"--version"}, .out = kDefaultCosts + kVersion},
        {.name = "VersionQuiet", .args = {"-v", "-q"}, .out = kVersion},
        {.name = "VersionDoesNotReadInput", .args = {"-v", "-q"}, .input = "garbage", .out = kVersion},
        // The version check comes before the unknown-argument check.
        {.name = "VersionBeforeUnknown", .args = {"-v", "--bogus"}, .out = kDefaultCosts + kVersion},
        {.name = "VersionInBothForms", .args = {"-v", "--version"}, .out = kDefaultCosts + kVersion},
        {.name = "VersionLeavesTheOutputFileAsItWas", .args = {"-v", "-o", "@DIR@/out.txt"},
         .out = "Output file: @DIR@/out.txt\n" + kDefaultCosts + kVersion, .outputFile = "old report\n",
         .outputBefore = "old report\n"},
        {.name = "VersionCreatesOutputFile", .args = {"-q", "-v", "-o", "@DIR@/out.txt"}, .out = kVersion,
         .outputFile = ""},
        {.name = "VersionAfterMissingInputFails", .args = {"-v", "-i", "@DIR@/missing.txt"},
         .out = "Input file: @DIR@/missing.txt\n", .err = "ERROR: input file @DIR@/missing.txt not found\n",
         .status = 1},
        {.name = "Help", .args = {"-h", "--seed", "3"}, .out = kDefaultCosts + seedLine("3") + usage("dtlrec")},
        {.name = "HelpLongForm", .args = {"--help", "--seed", "3"},
         .out = kDefaultCosts + seedLine("3") + usage("dtlrec")},
        {.name = "HelpQuietIsUsageAlone", .args = {"-h", "-q"}, .out = usage("dtlrec")},
        {.name = "HelpNamesTheProgramAsInvoked", .args = {"-h", "-q"}, .out = usage("/opt/tools/dtlrec-1.0"),
         .programName = "/opt/tools/dtlrec-1.0"},
        {.name = "HelpDoesNotReadInput", .args = {"-h", "-q"}, .input = "garbage", .out = usage("dtlrec")},
        {.name = "HelpShowsSettings", .args = {"-h", "-D", "5", "--type", "2", "--seed", "0"},
         .out = costs("5", "3", "1") + typeLine(2, "10", "1") + seedLine("0") + usage("dtlrec")},
        {.name = "HelpWithInputFileDoesNotReadIt", .args = {"-h", "-q", "-i", "@DIR@/in.txt"},
         .out = usage("dtlrec"), .inputFile = "garbage"},
        // The input is opened before the help flag is acted on.
        {.name = "HelpWithMissingInputFails", .args = {"-h", "-i", "@DIR@/missing.txt"},
         .out = "Input file: @DIR@/missing.txt\n", .err = "ERROR: input file @DIR@/missing.txt not found\n",
         .status = 1},
        {.name = "HelpAfterUnknownCheck", .args = {"-h", "--bogus", "--seed", "3"}, .out = kDefaultCosts,
         .err = unknown("--bogus"), .status = 1},
        {.name = "HelpCreatesOutputFile", .args = {"-h", "-q", "-o", "@DIR@/out.txt"}, .out = usage("dtlrec"),
         .outputFile = ""},
    };
}

// Files that cannot be opened.
std::vector<EndToEndCase> fileErrorCases()
{
    // The line naming a file is printed before the file is opened, so it is expected even when
    // opening fails, unless -q is given. With both files named, a missing input ends the run
    // before the output's line appears. An option without a value gives an empty name, which
    // leaves two blanks in the error text. @DIR@ itself serves as an output that exists but cannot
    // be opened for writing, because it is a folder.
    return {
        {.name = "MissingInputFile", .args = {"-i", "@DIR@/missing.txt", "--seed", "1"},
         .out = "Input file: @DIR@/missing.txt\n", .err = "ERROR: input file @DIR@/missing.txt not found\n",
         .status = 1},
        {.name = "MissingInputFileQuiet", .args = {"-q", "--input", "@DIR@/missing.txt"},
         .err = "ERROR: input file @DIR@/missing.txt not found\n", .status = 1},
        {.name = "InputNameStandingLast", .args = {"--seed", "1", "-i"}, .out = "Input file: \n",
         .err = "ERROR: input file  not found\n", .status = 1},
        {.name = "InputNameFollowedByOption", .args = {"-i", "-q"}, .err = "ERROR: input file  not found\n",
         .status = 1},
        {.name = "ShortInputFormWinsEvenWhenMissing",
         .args = {"--input", "@DIR@/in.txt", "-i", "@DIR@/missing.txt"}, .out = "Input file: @DIR@/missing.txt\n",
         .err = "ERROR: input file @DIR@/missing.txt not found\n", .status = 1, .inputFile = kTrees},
        // The output file is opened after the input file.
        {.name = "MissingInputBeforeOutputCreated", .args = {"-o", "@DIR@/out.txt", "-i", "@DIR@/missing.txt"},
         .out = "Input file: @DIR@/missing.txt\n", .err = "ERROR: input file @DIR@/missing.txt not found\n",
         .status = 1},
        {.name = "OutputInMissingDirectory", .args = {"-o", "@DIR@/no/out.txt", "--seed", "1"},
         .out = "Output file: @DIR@/no/out.txt\n", .err = "ERROR: Output file @DIR@/no/out.txt not created\n",
         .status = 1},
        {.name = "OutputInMissingDirectoryQuiet", .args = {"--output", "@DIR@/no/out.txt", "-q"},
         .err = "ERROR: Output file @DIR@/no/out.txt not created\n", .status = 1},
        {.name = "OutputNameStandingLast", .args = {"--seed", "1", "-o"}, .out = "Output file: \n",
         .err = "ERROR: Output file  not created\n", .status = 1},
        {.name = "OutputIsADirectory", .args = {"-o", "@DIR@", "-i", "@DIR@/in.txt"},
         .out = "Input file: @DIR@/in.txt\nOutput file: @DIR@\n", .err = "ERROR: Output file @DIR@ not created\n",
         .status = 1, .inputFile = kTrees},
    };
}

// The first argument is put in front of the suite name, so a row runs as
// Runs/DriverCases.Run/SeedOnly and a single table can be picked with a test filter. caseName
// supplies the last part, and it has to be unique within one table.
INSTANTIATE_TEST_SUITE_P(Runs, DriverCases, testing::ValuesIn(runCases()), caseName);
// Settings rows depend on -v or an early error to end the run, so they need no input text.
INSTANTIATE_TEST_SUITE_P(Settings, DriverCases, testing::ValuesIn(settingsCases()), caseName);
// Includes the rows generated by the loop, since the function is called here and returns the
// finished list.
INSTANTIATE_TEST_SUITE_P(Conversion, DriverCases, testing::ValuesIn(conversionCases()), caseName);
// A table needs its own instantiation line to run at all; a function that only returns cases adds
// no tests.
INSTANTIATE_TEST_SUITE_P(Parsing, DriverCases, testing::ValuesIn(parsingCases()), caseName);
// Rows with "garbage" as input succeed only as long as version and help end the run before the
// trees are parsed.
INSTANTIATE_TEST_SUITE_P(EarlyExits, DriverCases, testing::ValuesIn(earlyExitCases()), caseName);
// Each of these rows expects status 1 and an error naming the file as it was given on the command
// line.
INSTANTIATE_TEST_SUITE_P(FileErrors, DriverCases, testing::ValuesIn(fileErrorCases()), caseName);

}  // namespace

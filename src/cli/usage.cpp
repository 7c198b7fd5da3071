/*
 * Prints the usage text and also uses it as the list of known option words. The text is put
 * together from a fixed table and the list of outputs, each output's line placed after the option
 * it names. isListedOption prints that same text into a string and searches it, so an option
 * becomes known by having a line here or in the list of outputs, and there is no second list to
 * keep in step. The layout of the lines therefore matters: option words must stand at the start of
 * their line.
 */
#include "cli/usage.h"

#include <ostream>
#include <sstream>
#include <string_view>

#include "output/output_kinds.h"

namespace {

// The lines of the options other than the outputs, each under its option's
// long word; the outputs' lines come from the list of outputs, each after
// the line it names. A line without a word continues the one above.
struct UsageLine {
    // Compared with the usageAfter of the outputs, so changing a word here also moves or drops the
    // output lines that name it.
    const char* option;
    // Holds no line end, since printUsage adds one. The leading words that start with a dash are
    // the ones isListedOption finds.
    const char* text;
};

// Rows are printed in this order. An output that names an option is printed directly after that
// option's own row, and so ahead of any continuation rows below it. A continuation row must not
// begin with a dash, or isListedOption would take its first word for an option. Options mentioned
// later in a description, such as "--shard" in the row of "--shard-dir", do no harm, because the
// search stops at the first word without a dash.
const UsageLine optionLines[] = {
    {"--input", "  -i, --input                 input file"},
    {"--output", "  -o, --output                output file"},
    {"-D", "  -D,                         Duplication cost (whole number only, default value 2)"},
    {"-T", "  -T,                         Transfer cost (whole number only, default value 3)"},
    {"-L", "  -L,                         Loss cost (whole number only, default value 1)"},
    {"--type", "      --type  0|1|2           type of transfer cost to use"},
    {"", "                                0 - Fixed transfer cost [default]"},
    {"", "                                1 - Simple threshold based variable transfer cost"},
    {"", "                                2 - General threshold based variable transfer cost"},
    {"--thr", "      --thr <whole number>    threshold value for use with types 1 and 2 above (default 10)"},
    {"--add", "      --add <whole number>    additional transfer cost for use with types 1 and 2 above"},
    {"", "                              (default value is transfer cost divided by 2, rounded down)"},
    {"--seed", "      --seed <whole number>   set a user defined random number generator seed."},
    {"--threads", "      --threads <whole number> number of gene trees reconciled at once (default: all cores)"},
    {"--recipients", "      --recipients time|incomparable  which species nodes may receive a transfer (default time)"},
    {"--map", "      --map <file>            map gene leaves to species leaves by the lines \"gene species\" of a file"},
    {"--sep", "      --sep <character>       map a gene leaf to the species leaf named by the longest prefix of its "
              "name before this character"},
    {"--svg-transfers", "      --svg-transfers <number> transfer highways the picture draws, the most frequent pairs "
                        "(default 20)"},
    {"--svg-family", "      --svg-family <name>     the family (by its name, or a gene tree by its number) the picture "
                     "draws inside the species tree"},
    {"--svg-families", "      --svg-families <list>   the families --svg-dir draws, names separated by commas (default all)"},
    {"--html-families", "      --html-families <list>  the families the page pictures: names separated by commas, or all "
                        "(default the 50 costliest)"},
    {"--quiet", "  -q, --quiet                 no process output"},
    {"--summary", "  -s, --summary               only output summary statistics"},
    {"--version", "  -v, --version               version number"},
    {"--help", "  -h, --help                  brief help message"},
    {"--sep-end", "      --sep-end <character>   map a gene leaf to the species leaf named by the longest end of its "
                  "name after this character"},
    {"--newick", "      --newick dtlrec|standard  the Newick notation of the input: dtlrec's own [default] or that of "
                 "phylogenetics programs"},
    {"--polytomies", "      --polytomies random|optimal  resolve nodes of more than two children at random, or into the "
                     "resolution"},
    {"", "                              of least cost (default: optimal in families runs and with --newick standard)"},
    {"--gene-samples", "      --gene-samples <file>   a sample of gene trees of one family (bootstrap, posterior), "
                       "amalgamated; -i holds the species tree alone"},
    {"--amalgamate", "      --amalgamate            in a families run: a gene tree file of several trees is a sample, "
                     "amalgamated"},
    {"--polytomy-limit", "      --polytomy-limit <number> nodes of more children are resolved at random (default 12)"},
    {"--collapse-below", "      --collapse-below <number> contract the inner branches of a gene tree whose support is below "
                         "the number,"},
    {"", "                              then resolve the nodes they open optimally"},
    {"--species", "      --species <file>        with --families: the species tree (in place of -i)"},
    {"--families", "      --families <file>       with --species: the gene tree families, in GeneRax's families-file "
                   "format"},
    {"--keep-going", "      --keep-going            skip a family (gene tree) that cannot be reconciled, with a "
                     "warning; exit status 3"},
    {"--run-info", "      --run-info <file>       write the record of the run (version, command line, seed, "
                   "settings, inputs, totals) as JSON"},
    {"--sample", "      --sample <number>       with --sample-file: optimal reconciliations drawn uniformly at random "
                 "per gene tree"},
    {"--shard", "      --shard K/N             reconcile only the K-th of N shards of the gene trees (needs --seed)"},
    {"--shard-dir", "      --shard-dir <folder>    with --shard: leave the shard's results in this folder, for "
                    "--merge"},
    {"--merge", "      --merge <folders>       write the outputs of the whole run from the folders of all its "
                "shards, separated by commas"},
    {"--merge-list", "      --merge-list <file>     as --merge, with the folders one per line of a file"},
    {"--outdir", "      --outdir <folder>       write the report, the record of the run and every output that costs "
                 "no extra work into this folder"},
};

// The lines of the outputs that follow the line of option, each followed by its own.
void printOutputsAfter(std::string_view option, std::ostream& out)
{
    // Continuation rows come with an empty word; without this return, an output with an empty
    // usageAfter would be printed after each of them.
    if (option.empty()) return;
    for (const OutputKind& kind : outputKinds()) {
        if (option != kind.usageAfter) continue;
        out << kind.usageLine << '\n';
        // If A follows "--output" and B follows A, the order is "--output", A, B, and then the
        // next output that follows "--output". An output whose usageAfter matches no printed line
        // is never reached: it is missing from the help, and isListedOption does not know its
        // option.
        printOutputsAfter(kind.option, out);
    }
}

}  // namespace

void printUsage(const std::string& program, std::ostream& out)
{
    out << "Usage: " << program << " [ARGUMENT]\n\n";
    for (const UsageLine& line : optionLines) {
        out << line.text << '\n';
        // Called for each row, so outputs may attach to any row that has a word.
        printOutputsAfter(line.option, out);
    }
    out.flush();
}

// Compares whole words only: "--input" is found, while "--input=a.txt" and "--inp" are not. The
// text is built anew on each call, which suits a few lookups rather than a tight loop.
bool isListedOption(const std::string& word)
{
    // The program name plays no part: the heading begins with "Usage:", which has no dash, so that
    // line is left at once.
    std::ostringstream text;
    printUsage("", text);
    std::istringstream lines(text.str());
    // The words that begin a line of the list, such as "-i," and "--input".
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        // From "  -i, --input                 input file" this takes "-i,", then "--input", and
        // stops at "input". Extraction never yields an empty word, so listed[0] exists.
        for (std::string listed; words >> listed && listed[0] == '-';) {
            // The comma belongs to the layout: "-D," in the table stands for the option "-D".
            if (listed.back() == ',') listed.pop_back();
            if (listed == word) return true;
        }
    }
    return false;
}

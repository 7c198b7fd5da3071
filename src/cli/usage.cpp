#include "cli/usage.h"

#include <iostream>
#include <sstream>

void writeUsage(std::ostream& out, const std::string& program)
{
    out << "Usage: " << program << " [ARGUMENT]\n"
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
              << "      --svg-transfers <number> transfer highways the picture draws, the most frequent pairs (default 20)\n"
              << "      --svg-family <name>     the family (by its name, or a gene tree by its number) the picture draws inside the species tree\n"
              << "  -q, --quiet                 no process output\n"
              << "  -s, --summary               only output summary statistics\n"
              << "  -v, --version               version number\n"
              << "  -h, --help                  brief help message\n"
              << "      --sep-end <character>   map a gene leaf to the species leaf named by the longest end of its name after this character\n"
              << "      --newick dtlrec|standard  the Newick notation of the input: dtlrec's own [default] or that of phylogenetics programs\n"
              << "      --polytomies random|optimal  resolve nodes of more than two children at random, or into the resolution\n"
              << "                              of least cost (default: optimal in families runs and with --newick standard)\n"
              << "      --polytomy-limit <number> nodes of more children are resolved at random (default 12)\n"
              << "      --species <file>        with --families: the species tree (in place of -i)\n"
              << "      --families <file>       with --species: the gene tree families, in GeneRax's families-file format\n"
              << "      --family-table <file>   write one tab-separated line per family (per gene tree) with its totals\n"
              << "      --keep-going            skip a family (gene tree) that cannot be reconciled, with a warning; exit status 3\n"
              << "      --run-info <file>       write the record of the run (version, command line, seed, settings, inputs, totals) as JSON\n"
              << "      --support <file>        write the number of optimal reconciliations holding each event, and its share, as a tab-separated table\n"
              << "      --sample <number>       with --sample-file: optimal reconciliations drawn uniformly at random per gene tree\n"
              << "      --sample-file <file>    with --sample: write the samples as the events table with a sample column\n"
              << "      --median <file>         write the optimal reconciliation whose events have the largest summed support, as the events table\n"
              << "      --shard K/N             reconcile only the K-th of N shards of the gene trees (needs --seed)\n"
              << "      --shard-dir <folder>    with --shard: leave the shard's results in this folder, for --merge\n"
              << "      --merge <folders>       write the outputs of the whole run from the folders of all its shards, separated by commas\n"
              << "      --merge-list <file>     as --merge, with the folders one per line of a file\n";
}

void printUsage(const std::string& program)
{
    writeUsage(std::cout, program);
    std::cout.flush();
}

bool isListedOption(const std::string& word)
{
    std::ostringstream text;
    writeUsage(text, "");
    std::istringstream lines(text.str());
    // The words that begin a line of the list, such as "-i," and "--input".
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        for (std::string listed; words >> listed && listed[0] == '-';) {
            if (listed.back() == ',') listed.pop_back();
            if (listed == word) return true;
        }
    }
    return false;
}

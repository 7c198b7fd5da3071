/*
 * Describes each output of the program as one entry of a constant table: its option, its usage
 * text, its file name in a folder, its key in the run's record and the function that makes its
 * writer. Callers get the whole table from outputKinds, or the position of one entry from
 * outputKindOf. That position is an index into the same table, so it fits the vector outputKinds
 * returns. A new output needs its entry here and a make function with the signature of the others.
 */
#include "output/output_kinds.h"

#include <stdexcept>

#include "output/output_writers.h"
#include "output/svg/picture_family.h"

namespace {

// Fits missingFamily, which takes a family's name, to the checkTrees member, which is given the
// whole settings. Only the --svg entry sets checkTrees, as its picture can depend on a family
// named in the settings that the trees have to contain.
std::string pictureFamilyMissing(const RunSettings& settings, const TreeSet& trees)
{
    return missingFamily(settings.svgFamily, trees);
}

// Members left out of an entry keep the defaults of OutputKind, and those given must follow the
// order of its declaration, as designated initializers require. The flags have to agree with what
// the writer reads: --orthology sets needsSupports because eventKindShares goes through
// tree.space->supports. The entries that set exploresSpace are the ones recorded WhenExploring.
// --svg-dir writes a folder, so it sets makeFolderWriter and folderFiles in place of makeWriter.
// usageAfter names the option whose usage line comes before; it may lie outside this table, as
// --sep does, and several entries may share it.
const std::vector<OutputKind> kinds = {
    {.option = "--recphyloxml",
     .usageLine = "      --recphyloxml <file>    write the reconciliations as one recPhyloXML document",
     .usageAfter = "--sep",
     .folderName = "reconciliations.xml",
     .content = "the recPhyloXML document",
     .recordKey = "recphyloxml",
     .makeWriter = makeRecPhyloXmlOutput},
    {.option = "--events",
     .usageLine = "      --events <file>         write one tab-separated line per gene node",
     .usageAfter = "--sep",
     .folderName = "events.tsv",
     .content = "the events table",
     .recordKey = "events",
     .makeWriter = makeEventsOutput},
    {.option = "--transfers",
     .usageLine = "      --transfers <file>      write one tab-separated line per transfer",
     .usageAfter = "--sep",
     .folderName = "transfers.tsv",
     .content = "the transfers table",
     .recordKey = "transfers",
     .makeWriter = makeTransfersOutput},
    {.option = "--species-counts",
     .usageLine = "      --species-counts <file> write the events summed per species node as a tab-separated table",
     .usageAfter = "--sep",
     .folderName = "species_counts.tsv",
     .content = "the species counts",
     .recordKey = "species_counts",
     .makeWriter = makeSpeciesCountsOutput},
    {.option = "--svg",
     .usageLine = "      --svg <file>            draw the events summed per species branch, and the most frequent "
                  "transfers, as an SVG picture",
     .usageAfter = "--sep",
     .folderName = "picture.svg",
     .content = "the picture",
     .recordKey = "svg",
     .makeWriter = makePictureOutput,
     .checkTrees = pictureFamilyMissing},
    {.option = "--family-table",
     .usageLine = "      --family-table <file>   write one tab-separated line per family (per gene tree) with its totals",
     .usageAfter = "--families",
     .folderName = "family_table.tsv",
     .content = "the family table",
     .recordKey = "family_table",
     .makeWriter = makeFamilyTableOutput},
    {.option = "--support",
     .usageLine = "      --support <file>        write the number of optimal reconciliations holding each event, and "
                  "its share, as a tab-separated table",
     .usageAfter = "--run-info",
     .folderName = "support.tsv",
     .costly = true,
     .exploresSpace = true,
     .needsSupports = true,
     .content = "the event supports",
     .recordKey = "support",
     .recordPlace = RunRecordPlace::WhenExploring,
     .makeWriter = makeSupportOutput},
    {.option = "--sample-file",
     .usageLine = "      --sample-file <file>    with --sample: write the samples as the events table with a sample column",
     .usageAfter = "--sample",
     .folderName = "samples.tsv",
     .costly = true,
     .askedBy = "--sample",
     .exploresSpace = true,
     .content = "the samples",
     .recordKey = "sample_file",
     .recordPlace = RunRecordPlace::WhenExploring,
     .makeWriter = makeSamplesOutput},
    {.option = "--median",
     .usageLine = "      --median <file>         write the optimal reconciliation whose events have the largest summed "
                  "support, as the events table",
     .usageAfter = "--sample",
     .folderName = "median.tsv",
     .costly = true,
     .exploresSpace = true,
     .content = "the median",
     .recordKey = "median",
     .recordPlace = RunRecordPlace::WhenExploring,
     .makeWriter = makeMedianOutput},
    {.option = "--orthology",
     .usageLine = "      --orthology <file>      write the relation of every pair of genes of a family and its support "
                  "(grows with the square of a family's size)",
     .usageAfter = "--median",
     .folderName = "orthology.tsv",
     .costly = true,
     .needsSupports = true,
     .content = "the orthology table",
     .recordKey = "orthology",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeWriter = makeOrthologyOutput},
    {.option = "--orthogroups",
     .usageLine = "      --orthogroups <file>    write the genes descending from each gene copy of every ancestral "
                  "species, one row per group",
     .usageAfter = "--orthology",
     .folderName = "orthogroups.tsv",
     .content = "the orthogroups",
     .recordKey = "orthogroups",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeWriter = makeOrthogroupsOutput},
    {.option = "--family-species",
     .usageLine = "      --family-species <file> write the events and gene copies of each family on each species branch",
     .usageAfter = "--orthogroups",
     .folderName = "family_species.tsv",
     .content = "the family species table",
     .recordKey = "family_species",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeWriter = makeFamilySpeciesOutput},
    {.option = "--copies",
     .usageLine = "      --copies <file>         write the gene copies of each family at every species node, as a matrix",
     .usageAfter = "--family-species",
     .folderName = "copies.tsv",
     .content = "the copies matrix",
     .recordKey = "copies",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeWriter = makeCopiesOutput},
    {.option = "--nhx",
     .usageLine = "      --nhx <file>            write each reconciled gene tree on one line in NHX, with its species, "
                  "duplications and transfers",
     .usageAfter = "--copies",
     .folderName = "gene_trees.nhx",
     .content = "the NHX gene trees",
     .recordKey = "nhx",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeWriter = makeNhxOutput},
    {.option = "--svg-dir",
     .usageLine = "      --svg-dir <folder>      draw a picture of each family alone, FOLDER/FAMILY.svg",
     .usageAfter = "--svg-family",
     .folderName = "pictures",
     .costly = true,
     .content = "the pictures",
     .recordKey = "svg_dir",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeFolderWriter = makeSvgFolderOutput,
     .folderFiles = ".svg"},
    {.option = "--html",
     .usageLine = "      --html <file>           write the run as one page: its record, the pictures and the tables",
     .usageAfter = "--svg-families",
     .folderName = "report.html",
     .content = "the page",
     .recordKey = "html",
     .recordPlace = RunRecordPlace::WhenNamed,
     .makeWriter = makeHtmlOutput},
};

}  // namespace

// The reference stays valid until the program ends. The vector is filled during static
// initialization, so the initializer of a global in another source file must not call this: it
// could run first and find the table empty.
const std::vector<OutputKind>& outputKinds() { return kinds; }

// Finds the entry by an exact match of the whole option, dashes included: "--recphyloxml" gives 0
// and "--events" gives 1, while "events" throws. The result follows the order of the table, so it
// changes when entries are moved and should not be kept as a fixed number.
size_t outputKindOf(std::string_view option)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        if (option == kinds[i].option) return i;
    // A logic_error, since an option without an entry is a mistake in the calling code. The
    // string_view is copied into a std::string because the two cannot be joined by + directly.
    throw std::logic_error("no output of option " + std::string(option));
}

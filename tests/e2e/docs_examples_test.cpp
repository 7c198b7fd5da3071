// The README and the pages of docs/ show real inputs and what runs on them
// print or write; these tests keep every example true as the program changes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/doc_pages.h"
#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"

namespace {

// Splits at white space only and knows no quoting, so a quoted word in a documented command must
// not hold a blank.
std::vector<std::string> words(const std::string& command)
{
    std::istringstream in(command);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

// A command of the documentation, the words after "./build/dtlrec", run as
// from the top of the repository in a folder of its own: quotes for the shell
// around a word are taken off, a bundled example is read from the source
// tree, and every other word that looks like a file name (it holds a dot and
// is no option or number) names a file in the folder.
class DocumentedRun {
public:
    DocumentedRun(const std::string& command, const std::map<std::string, std::string>& files = {},
                  const std::string& standardInput = "")
        : dir(makeTempDir())
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the program runs. Binary mode keeps the line ends as the page has them.
        for (const auto& [name, text] : files) std::ofstream(dir + "/" + name, std::ios::binary) << text;
        std::vector<std::string> args;
        for (std::string word : words(command)) {
            // '|' becomes |, as the shell would pass it on.
            if (word.size() > 2 && word.front() == '\'' && word.back() == '\'') word = std::string(word, 1, word.size() - 2);
            // trees.txt is a file name; -q has no dot, and a number such as 0.5 starts with a
            // digit. Reading word[0] is fine because words() yields no empty word and a word
            // stripped of its quotes keeps at least one character.
            const bool fileName = word.find('.') != std::string::npos && word[0] != '-' && !std::isdigit(word[0]);
            // Tested first, since examples/basic.txt holds a dot too and would otherwise be looked
            // for in the run's own folder.
            if (word.rfind("examples/", 0) == 0) args.push_back(sourceDir() + "/" + word);
            else args.push_back(fileName ? dir + "/" + word : word);
        }
        result = runDtlrec(args, standardInput);
    }
    // The folder goes with the object, so written() has to be called while the run is still alive.
    ~DocumentedRun() { std::filesystem::remove_all(dir); }
    // A copy would share the folder, and the first of the two to be destroyed would delete it for
    // both.
    DocumentedRun(const DocumentedRun&) = delete;
    DocumentedRun& operator=(const DocumentedRun&) = delete;

    std::string written(const std::string& name) const { return readFile(dir + "/" + name); }

    RunResult result;

private:
    std::string dir;
};

// Blocks that show a bundled file as it is.
TEST(Documentation, BlocksShowTheBundledFiles)
{
    // The page, a text that stands before the block on it, and the file the block must equal byte
    // for byte. When an anchor is reworded on a page, its row here has to follow.
    const struct {
        const char *page, *anchor, *file;
    } shown[] = {
        {"README.md", "The example, `examples/basic.txt`", "examples/basic.txt"},
        {"docs/input.md", "# Input", "examples/basic.txt"},
        {"README.md", "## Families quick start", "examples/families/families.txt"},
        {"docs/families.md", "# Families runs", "examples/families/families.txt"},
        {"docs/picture.md", "With the species tree and gene tree", "examples/picture.txt"},
        {"docs/library.md", "It prints what `examples/api/expected_output.txt` holds", "examples/api/expected_output.txt"},
    };
    for (const auto& [page, anchor, file] : shown) {
        SCOPED_TRACE(std::string(page) + ": " + anchor);
        const std::string bundled = readFile(sourceDir() + "/" + file);
        // blockAfter gives "" for a lost anchor, which would equal an unreadable file, also read
        // as "".
        ASSERT_FALSE(bundled.empty());
        EXPECT_EQ(blockAfter(docPage(page), anchor), bundled);
    }
}

// The README's test command is the one continuous integration runs.
TEST(Documentation, TestCommandIsTheOneCiRuns)
{
    const std::string command = blockAfter(docPage("README.md"), "this builds and runs the whole test suite");
    // Without a block the command would be empty, and the search below would then succeed at any
    // line break.
    ASSERT_NE(command.find("ctest"), std::string::npos);
    // The line break in front makes the command start a line of the script, and the one the block
    // ends with makes it end a line.
    EXPECT_NE(readFile(sourceDir() + "/.ci/run").find("\n" + command), std::string::npos);
}

TEST(Documentation, ReportIsWhatTheRunPrints)
{
    // The example goes in on standard input, as the < of the documented command does it.
    const RunResult result = runDtlrec({"--seed", "1"}, readFile(sourceDir() + "/examples/basic.txt"));
    ASSERT_EQ(result.status, 0) << result.err;
    // A second boundary may fall inside even a short run.
    const std::string printed = withElapsedZero(result.out);
    const std::string whole =
        blockAfter(docPage("docs/outputs.md"), "./build/dtlrec --seed 1 < examples/basic.txt` prints:");
    if (whole != printed) ADD_FAILURE() << describeDifference(whole, printed);
    // The README shows how the report ends.
    const std::string end = blockAfter(docPage("README.md"), "one reconciliation per gene tree");
    // An empty text is the end of any output, so a lost anchor would pass the next check.
    ASSERT_FALSE(end.empty());
    // The sizes are compared first: with a shorter report the subtraction would wrap around.
    EXPECT_TRUE(printed.size() >= end.size() && printed.compare(printed.size() - end.size(), end.size(), end) == 0)
        << describeDifference(end, printed.substr(printed.size() - std::min(printed.size(), end.size())));
}

TEST(Documentation, SummaryLineIsWhatTheRunPrints)
{
    const RunResult result = runDtlrec({"--seed", "1", "-q", "-s"}, readFile(sourceDir() + "/examples/basic.txt"));
    ASSERT_EQ(result.status, 0) << result.err;
    // The page leaves out the two empty lines the program prints first. The block brings its own
    // final line break, so none is added here.
    EXPECT_EQ("\n\n" + blockAfter(docPage("docs/outputs.md"), "With `-s`"), result.out);
}

// "`./build/dtlrec ARGS` prints `LINE`": the command, on the input block after
// the anchor saved under its name, prints the line after two empty lines, or
// ends with the line on the error stream when it is an error.
TEST(Documentation, PrintedLinesAreWhatTheRunsPrint)
{
    // Empty input fields mean that the command reads bundled files only. Rows that share an input
    // run it with different options, so that the page's comparison of the two results is checked
    // as well.
    const struct {
        const char *page, *inputAnchor, *inputName, *command, *line;
    } claims[] = {
        {"README.md", "", "", "-q -s --seed 1 --species examples/families/species.nwk --families examples/families/families.txt",
         "Total reconciliation cost: 4 (Duplications: 1, Transfers: 0, Losses: 2)"},
        {"docs/families.md", "", "", "-q -s --seed 1 --species examples/families/species.nwk --families examples/families/families.txt",
         "Total reconciliation cost: 4 (Duplications: 1, Transfers: 0, Losses: 2)"},
        {"docs/model.md", "(`recipients.txt`)", "recipients.txt", "-q -s --seed 1 -i recipients.txt",
         "Total reconciliation cost: 4 (Duplications: 0, Transfers: 1, Losses: 1)"},
        {"docs/model.md", "(`recipients.txt`)", "recipients.txt", "-q -s --seed 1 -i recipients.txt --recipients incomparable",
         "Total reconciliation cost: 5 (Duplications: 1, Transfers: 1, Losses: 0)"},
        {"docs/coming-from-other-tools.md", "(`lengths.txt`)", "lengths.txt", "-q -s --seed 1 -i lengths.txt",
         "Total reconciliation cost: 6 (Duplications: 1, Transfers: 0, Losses: 4)"},
        {"docs/coming-from-other-tools.md", "(`lengths.txt`)", "lengths.txt",
         "-q -s --seed 1 -i lengths.txt --recipients incomparable",
         "Total reconciliation cost: 3 (Duplications: 0, Transfers: 1, Losses: 0)"},
        {"docs/coming-from-other-tools.md", "(`iqtree.txt`)", "iqtree.txt", "-q -s --seed 1 --sep-end '|' -i iqtree.txt",
         "ERROR: missing ')' in input tree expression line 2 column 5"},
        {"docs/coming-from-other-tools.md", "(`iqtree.txt`)", "iqtree.txt",
         "-q -s --seed 1 --newick standard --sep-end '|' -i iqtree.txt",
         "Total reconciliation cost: 0 (Duplications: 0, Transfers: 0, Losses: 0)"},
    };
    for (const auto& [page, inputAnchor, inputName, command, line] : claims) {
        SCOPED_TRACE(std::string(page) + ": " + command);
        // Commands and result lines may be wrapped anywhere in a paragraph, so they are searched
        // for in the flowed text.
        const std::string text = flowed(docPage(page));
        const std::string claim = std::string("./build/dtlrec ") + command;
        // Takes the first place where the text occurs. The command ending in "-i recipients.txt"
        // is also the start of the one with "--recipients incomparable", so the page has to show
        // the shorter one first.
        const size_t at = text.find(claim);
        ASSERT_NE(at, std::string::npos) << "the page does not show the command";
        // Steps over the backtick that closes the command. In "`./build/dtlrec ARGS` prints
        // `LINE`" this lands on the p of prints, and the next backtick is the one that opens LINE.
        const size_t after = text.find_first_not_of("` ", at + claim.size());
        const size_t shown = text.find('`', after);
        ASSERT_NE(shown, std::string::npos);
        std::string quoted = "`";
        quoted.append(line).append("`");
        EXPECT_EQ(text.substr(shown, quoted.size()), quoted) << "the page does not show the line after the command";
        std::map<std::string, std::string> files;
        // The block is cut from the page as it stands, not from the flowed text, in which the
        // fences no longer start a line.
        if (*inputName) files[inputName] = blockAfter(docPage(page), inputAnchor);
        const DocumentedRun run(command, files);
        // The expected line itself tells the two kinds of row apart. An error goes to the error
        // stream without empty lines before it and with status 1; a summary goes to standard
        // output with status 0.
        if (std::string(line).rfind("ERROR: ", 0) == 0) {
            EXPECT_EQ(run.result.status, 1);
            EXPECT_EQ(run.result.err, std::string(line) + "\n");
        } else {
            EXPECT_EQ(run.result.status, 0) << run.result.err;
            EXPECT_EQ(run.result.out, "\n\n" + std::string(line) + "\n");
        }
    }
}

// The block after outputAnchor is what the command writes into outputName,
// run on the input block after inputAnchor saved as inputName.
TEST(Documentation, WrittenFilesAreWhatTheRunsWrite)
{
    // One documented command writes four files. It is run again for each of the four rows, and
    // each run checks one file.
    const std::string outputsRun = "-q --seed 1 -i trees.txt --recphyloxml trees.xml --events events.tsv "
                                   "--transfers transfers.tsv --species-counts counts.tsv";
    // An output anchor that is the end of a command includes the closing backtick, so it matches
    // only where the quoted command ends there.
    const struct {
        const char* page;
        const char *inputAnchor, *inputName;
        std::string command;
        const char *outputName, *outputAnchor;
    } examples[] = {
        {"docs/outputs.md", "come from the input `trees.txt`", "trees.txt", outputsRun, "trees.xml", "### recPhyloXML"},
        {"docs/outputs.md", "come from the input `trees.txt`", "trees.txt", outputsRun, "events.tsv", "### Events"},
        {"docs/outputs.md", "come from the input `trees.txt`", "trees.txt", outputsRun, "transfers.tsv", "### Transfers"},
        {"docs/outputs.md", "come from the input `trees.txt`", "trees.txt", outputsRun, "counts.tsv", "### Counts per species"},
        {"docs/outputs.md", "", "", "-q --seed 1 -i examples/basic.txt --family-table families.tsv", "families.tsv",
         "--family-table families.tsv`"},
        {"docs/optima.md", "(`support.txt`)", "support.txt", "-q --seed 1 -i support.txt --support support.tsv",
         "support.tsv", "--support support.tsv`"},
        {"docs/gene-tree-uncertainty.md", "(`resolutions.txt`)", "resolutions.txt",
         "-q --seed 1 --sep _ --polytomies optimal -i resolutions.txt --support resolutions.tsv", "resolutions.tsv",
         "--support resolutions.tsv`"},
        {"docs/gene-tree-uncertainty.md", "(`weak.txt`)", "weak.txt",
         "-q --seed 1 --newick standard --sep _ -i weak.txt --collapse-below 50 --family-table families.tsv",
         "families.tsv", "--collapse-below 50 --family-table families.tsv`"},
    };
    for (const auto& [page, inputAnchor, inputName, command, outputName, outputAnchor] : examples) {
        SCOPED_TRACE(std::string(page) + ": " + outputAnchor);
        const std::string text = docPage(page);
        // Only the command is looked up in the flowed text. The blocks below come from the
        // unchanged page, as they need its line breaks.
        EXPECT_NE(flowed(text).find("./build/dtlrec " + command), std::string::npos) << "the page does not show the command";
        std::map<std::string, std::string> files;
        if (*inputName) files[inputName] = blockAfter(text, inputAnchor);
        const DocumentedRun run(command, files);
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        const std::string shown = blockAfter(text, outputAnchor), written = run.written(outputName);
        // A lost anchor and an output that was not written would both read as "" and seem equal.
        ASSERT_FALSE(shown.empty());
        if (shown != written) ADD_FAILURE() << describeDifference(shown, written);
    }
}

// The species each gene leaf of the --sep example maps to, as the page says.
TEST(Documentation, SepExampleMapsAsDescribed)
{
    const std::string page = docPage("docs/input.md");
    const DocumentedRun run("-q -s --seed 1 --sep _ -i trees.txt --events events.tsv",
                            {{"trees.txt", blockAfter(page, "`--sep C` maps")}});
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    const std::string events = run.written("events.tsv");
    // The same separator gives a species of two words for the first gene and of one word for the
    // second, so cutting at a fixed separator, the first or the last, would not give all three
    // results.
    for (const auto& [gene, species] : {std::pair{"Nandina_domestica_13764", "Nandina_domestica"},
                                        std::pair{"Nandina_pumila_2", "Nandina"},
                                        std::pair{"Berberis_thunbergii_1", "Berberis"}}) {
        SCOPED_TRACE(gene);
        EXPECT_NE(flowed(page).find(std::string("`") + gene + "` to `" + species + "`"), std::string::npos);
        // The tabs on both sides make the species a whole column: without the last one, Nandina
        // would also be found in a row that maps to Nandina_domestica.
        EXPECT_NE(events.find(std::string("\t") + gene + "\tleaf\t" + species + "\t"), std::string::npos) << events;
    }
}

// The two forms of a map file shown map the same genes to the same species.
TEST(Documentation, MapFileFormsMapAlike)
{
    const std::string page = docPage("docs/input.md");
    // No gene here has the bare name of a species and no --sep is given, so the mapping has to
    // come from genes.txt.
    const std::string trees = "(human,mouse);\n((BRCA1_human,Brca1_mouse),Brca1b_mouse);\n";
    std::vector<std::string> reports;
    for (const char* anchor : {"`--map FILE` reads", "The file may instead have one line per species"}) {
        SCOPED_TRACE(anchor);
        const DocumentedRun run("-q --seed 1 --map genes.txt -i trees.txt --events events.tsv",
                                {{"trees.txt", trees}, {"genes.txt", blockAfter(page, anchor)}});
        ASSERT_EQ(run.result.status, 0) << run.result.err;
        // Two runs that map wrongly in the same way would still be equal, so one known gene is
        // checked in each.
        EXPECT_NE(run.written("events.tsv").find("\tBrca1b_mouse\tleaf\tmouse\t"), std::string::npos);
        reports.push_back(run.result.out + run.written("events.tsv"));
    }
    // Both entries exist at this point, since a failed ASSERT in the loop leaves the whole test.
    EXPECT_EQ(reports[0], reports[1]);
}

// Every bundled example is a valid input.
TEST(Examples, EveryExampleRuns)
{
    int count = 0;
    // The iterator does not go into subfolders, so examples/families and examples/api are not run
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() + "/examples")) {
        if (entry.path().extension() != ".txt") continue;  // inputs only, not the example picture
        SCOPED_TRACE(entry.path().string());
        const RunResult result = runDtlrec({"-q", "--seed", "1", "-i", entry.path().string()});
        // EXPECT rather than ASSERT, so that one failing example does not hide the ones after it.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_NE(result.out.find("The minimum reconciliation cost is: "), std::string::npos);
        ++count;
    }
    // With an empty folder the loop would check nothing and the test would pass.
    EXPECT_GT(count, 0) << "no examples found";
}

}  // namespace

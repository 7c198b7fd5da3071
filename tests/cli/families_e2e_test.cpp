// Families runs (--species with --families) end to end, on a fixture of the
// files other programs write: a species tree with support values and a
// byte-order mark, gene trees of RAxML-NG and IQ-TREE (a root of three
// children, support values, exponent lengths, names with ".", "-" and "|"),
// a GeneRax mapping and a two-column one, a rooted tree with NHX comments,
// and a family whose leaf has no species.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "output/outputs_files.h"

namespace {

std::string fixture(const std::string& name) { return sourceDir() + "/tests/data/families/" + name; }

// Takes the bare name of a families file in the fixture folder; a test with a file of its own
// spells the two options out.
std::vector<std::string> familiesArgs(const std::string& familiesFile)
{
    return {"--species", fixture("species.nwk"), "--families", fixture(familiesFile)};
}

// A text without what a families run adds to the report and the document:
// ", family NAME" in the report's header lines, the phylogenies' names and
// the species tree's branch lengths.
std::string withoutFamilies(const std::string& text)
{
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Only the phylogeny's name starts a line at exactly this indent, so the names of clades
        // stay in the text and are still compared.
        if (line.rfind("      <name>", 0) == 0) continue;
        const size_t family = line.find(", family ");
        // Cuts from ", family " up to the " (" behind the name: "Gene Tree 2, family fam_iqtree
        // (Unrooted)" becomes "Gene Tree 2 (Unrooted)". A family name in the fixture must not hold
        // " (" itself, or part of it would stay behind.
        if (line.rfind(" ------------ Reconciliation for Gene Tree", 0) == 0 && family != std::string::npos)
            line.erase(family, line.find(" (", family) - family);
        // Erases each element with its tags until the line has none left; 16 is the length of
        // "</branch_length>". The opening and closing tags must be on the same line.
        for (size_t at; (at = line.find("<branch_length>")) != std::string::npos;)
            line.erase(at, line.find("</branch_length>") + 16 - at);
        // Each line gets its newline back, so a text that did not end with one gains it here.
        out += line + "\n";
    }
    return out;
}

// A table without its second column.
std::string withoutFamilyColumn(const std::string& table)
{
    std::string out;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t first = line.find('\t');
        // Keeps the first column with its tab and goes on behind the second tab:
        // "1\tfam_raxml\tg1|HUMAN" becomes "1\tg1|HUMAN". A line needs two tabs; with only one,
        // npos + 1 wraps to 0 and the whole line would be added again.
        out += line.substr(0, first + 1) + line.substr(line.find('\t', first + 1) + 1) + "\n";
    }
    return out;
}

// The same trees as one -i input in the standard notation, unrooted where
// the families run takes them so, with one map file for all the gene leaves.
class SameTreesAsOneInput : public testing::Test {
protected:
    void SetUp() override
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a run reads it. Each line has the gene leaf first and its species
        // second; leaves that carry a species name are mapped to themselves.
        std::ofstream(dir + "/map.txt") << "g1|HUMAN HUMAN\ng2|MOUSE MOUSE\ng3|RAT RAT\ng4|CHICK CHICK\n"
                                           "g5|ZEBRA.FINCH ZEBRA.FINCH\nh-1.a HUMAN\nh-2.a HUMAN\nm-1 MOUSE\n"
                                           "c-1 CHICK\nz.f-1 ZEBRA.FINCH\nHUMAN HUMAN\nRAT RAT\nCHICK CHICK\n"
                                           "ZEBRA.FINCH ZEBRA.FINCH\n";
        // The species tree comes first, then the gene trees in the order of families.txt, because
        // the tree numbers in the outputs are compared too. [&U] marks the first two gene trees as
        // unrooted; the third goes in without the mark, as a rooted tree.
        input = readFile(fixture("species.nwk")) + "[&U]" + readFile(fixture("raxml.nwk")) + "[&U]" +
                readFile(fixture("iqtree.nwk")) + readFile(fixture("rooted.nwk"));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Made when the test object is built, so the folder exists before SetUp writes the map into
    // it.
    std::string dir = makeTempDir();
    std::string input;
};

// Runs the same trees in both ways with the same seed and thread count, strips the family names
// from the outputs of the families run only, and expects equal texts. A new place where a families
// run writes the name must also be handled in withoutFamilies or withoutFamilyColumn, or this test
// fails.
TEST_F(SameTreesAsOneInput, FamiliesRunWritesWhatTheInputRunWrites)
{
    for (const char* threads : {"1", "3"}) {
        SCOPED_TRACE(threads);
        // Both runs need the same seed, as random choices would otherwise make their outputs
        // differ.
        std::vector<std::string> common = {"-q", "--seed", "5", "--threads", threads};
        std::vector<std::string> families = common;
        for (const std::string& word : familiesArgs("families.txt")) families.push_back(word);
        std::vector<std::string> single = common;
        for (const std::string word : {"--newick", "standard", "--map"}) single.push_back(word);
        single.push_back(dir + "/map.txt");
        const OutputRun fromFamilies(families, "");
        const OutputRun fromInput(single, input);
        EXPECT_EQ(fromFamilies.run.status, 0);
        EXPECT_EQ(fromFamilies.run.err, "");
        EXPECT_EQ(fromInput.run.status, 0);
        // The families run adds the family's name, and nothing else.
        EXPECT_EQ(withoutFamilies(fromFamilies.run.out), fromInput.run.out);
        EXPECT_EQ(withoutFamilyColumn(fromFamilies.files.events), fromInput.files.events);
        EXPECT_EQ(withoutFamilyColumn(fromFamilies.files.transfers), fromInput.files.transfers);
        // The species counts have no family column, so they are compared as they are.
        EXPECT_EQ(fromFamilies.files.speciesCounts, fromInput.files.speciesCounts);
        EXPECT_EQ(withoutFamilies(fromFamilies.files.xml), fromInput.files.xml);
        // The unstripped texts must differ; without this check the test would also pass if the
        // families run left the names out.
        EXPECT_NE(fromFamilies.files.events, fromInput.files.events);
        EXPECT_NE(fromFamilies.files.xml, fromInput.files.xml);
    }
}

// Every output names the families: the report's header lines, a family
// column after the tree's number in the tables, the name of each gene
// tree's phylogeny; the species tree keeps its branch lengths.
TEST(FamiliesRun, OutputsNameTheFamilies)
{
    std::vector<std::string> args = {"-q", "--seed", "1"};
    for (const std::string& word : familiesArgs("families.txt")) args.push_back(word);
    const OutputRun run(args, "");
    EXPECT_EQ(run.run.status, 0);
    EXPECT_NE(run.run.out.find(" ------------ Reconciliation for Gene Tree 2, family fam_iqtree (Unrooted) -------------\n"),
              std::string::npos);
    // The inner find gives the end of the header and the outer one the end of the first row, so
    // the header and one row are compared, both with their newlines.
    EXPECT_EQ(run.files.events.substr(0, run.files.events.find('\n', run.files.events.find('\n') + 1) + 1),
              "tree\tfamily\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n"
              "1\tfam_raxml\tg1|HUMAN\tleaf\tHUMAN\t\tg1|HUMAN\tg1|HUMAN\t0\tyes\n");
    EXPECT_EQ(run.files.transfers.substr(0, run.files.transfers.find('\n') + 1),
              "tree\tfamily\tnode\tdonor\trecipient\tcarried_leaf_count\tcarried_left_leaf\tcarried_right_leaf\n");
    EXPECT_NE(run.files.xml.find("  <recGeneTree>\n    <phylogeny rooted=\"true\">\n      <name>fam_rooted</name>\n"),
              std::string::npos);
    // The length 1.5 is that of the species tree's HUMAN leaf.
    EXPECT_NE(run.files.xml.find("<clade><name>HUMAN</name><branch_length>1.5</branch_length></clade>"),
              std::string::npos);
    // A non-empty answer means the schema cannot be checked on this machine; the other checks
    // still count then.
    if (schemaCheckUnavailable().empty()) {
        EXPECT_EQ(schemaProblems(run.xmlPath()), "");
    }
}

// A multifurcation in a family's tree is resolved at random, with a warning
// that names the family.
TEST(FamiliesRun, MultifurcationWarningNamesTheFamily)
{
    const std::string dir = makeTempDir();
    // Column 14 in the expected warning is the second comma: two brackets, HUMAN in columns 3 to
    // 7, a comma, MOUSE in 9 to 13, then the comma that brings in a third child.
    std::ofstream(dir + "/multi.nwk") << "((HUMAN,MOUSE,RAT),(CHICK,ZEBRA.FINCH));\n";
    // The tree is named without a folder and is found beside the families file. No mapping is
    // given, as the leaves already carry species names.
    std::ofstream(dir + "/fam.txt") << "[FAMILIES]\n- wide\nstarting_gene_tree = multi.nwk\n";
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "--species", fixture("species.nwk"), "--families",
                                     dir + "/fam.txt"});
    // The multifurcation is only a warning, so the run still succeeds.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "WARNING: family wide: multifurcation detected at line 1 column 14\n");
    std::filesystem::remove_all(dir);
}

TEST(FamiliesRun, ProgressNamesTheFilesAndTheTrees)
{
    // There is no -q here, as that would silence the progress lines this test is about.
    std::vector<std::string> args = {"--seed", "1", "-s"};
    for (const std::string& word : familiesArgs("families.txt")) args.push_back(word);
    const RunResult run = runDtlrec(args);
    EXPECT_EQ(run.status, 0);
    // The trees are announced in the order of the families, and the costs are the defaults, since
    // no option sets them.
    const std::string head = "Species file: " + fixture("species.nwk") + "\nFamilies file: " + fixture("families.txt") +
                             "\nDuplication cost: 2, Transfer cost: 3, Loss cost: 1\nRandom seed: 1\n"
                             "input species tree of 5 taxa\nunrooted input gene tree of 5 taxa\n"
                             "unrooted input gene tree of 5 taxa\nrooted input gene tree of 4 taxa\n"
                             "3 input gene trees total\nComputing...\n";
    // Only the start is compared, as results follow it. If the output is shorter than head, substr
    // returns what there is and the comparison fails.
    EXPECT_EQ(run.out.substr(0, head.size()), head);
}

// Each case is a run that must fail with exactly one message. The broken files are written first,
// then the table of cases, then every case is run.
TEST(FamiliesRun, ErrorsNameTheFamilyOrTheFile)
{
    const std::string dir = makeTempDir();
    // The bracket opened first is never closed, which is noticed at the semicolon in column 19.
    std::ofstream(dir + "/bad_tree.nwk") << "((HUMAN,MOUSE),RAT;\n";
    std::ofstream(dir + "/two.nwk") << "((HUMAN,MOUSE),RAT);\n((HUMAN,MOUSE),RAT);\n";
    // RAT stands alone in its brackets, which makes a node with one child.
    std::ofstream(dir + "/single.nwk") << "((HUMAN,MOUSE),(RAT));\n";
    // The first line sets the form SPECIES:GENE, which the second line then breaks.
    std::ofstream(dir + "/bad_map.link") << "HUMAN:x\nMOUSE y\n";
    // A valid families file, for the cases where the fault lies in the other options.
    std::ofstream(dir + "/fam.txt") << "[FAMILIES]\n- a\nstarting_gene_tree = " << fixture("rooted.nwk") << "\n";
    // Writes a families file with a good family "ok" before the faulty "f", so a message must pick
    // out the right family, and a tree number in it is 2. An empty map leaves the mapping line
    // out.
    auto familyFile = [&](const std::string& name, const std::string& tree, const std::string& map) {
        std::ofstream(dir + "/" + name) << "[FAMILIES]\n- ok\nstarting_gene_tree = " << fixture("rooted.nwk")
                                        << "\n- f\nstarting_gene_tree = " << tree << "\n"
                                        << (map.empty() ? "" : "mapping = " + map + "\n");
        return dir + "/" + name;
    };
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Filling this table already writes f1.txt to f6.txt, so their names must differ. The f5 case
    // has a faulty tree file and a faulty map, and the tree file is the one reported; f6 has a
    // good tree, so the map's error shows. In the last case -o names a gene tree that is read
    // through fam.txt, and a run that went on would write over that fixture.
    const Case cases[] = {
        {familiesArgs("families_broken.txt"),
         "ERROR: family fam_broken: species \"DOG\" is not covered in the species tree\n"},
        {{"--species", fixture("species.nwk"), "--families", familyFile("f1.txt", "bad_tree.nwk", "")},
         "ERROR: family f: file " + dir + "/bad_tree.nwk: missing ')' in input tree expression line 1 column 19\n"},
        {{"--species", fixture("species.nwk"), "--families", familyFile("f2.txt", "missing.nwk", "")},
         "ERROR: family f: gene tree file missing.nwk not found, neither from the working folder nor as " + dir +
             "/missing.nwk\n"},
        {{"--species", fixture("species.nwk"), "--families", familyFile("f3.txt", "two.nwk", "")},
         "ERROR: family f: file " + dir + "/two.nwk: more than one tree in the file\n"},
        {{"--species", fixture("species.nwk"), "--families", familyFile("f4.txt", "single.nwk", "")},
         "ERROR: family f: gene tree 2 has a node with a single child\n"},
        {{"--species", fixture("species.nwk"), "--families", familyFile("f5.txt", "two.nwk", "bad_map.link")},
         "ERROR: family f: file " + dir + "/two.nwk: more than one tree in the file\n"},
        {{"--species", fixture("species.nwk"), "--families", familyFile("f6.txt", fixture("rooted.nwk"), "bad_map.link")},
         "ERROR: family f: map file " + dir +
             "/bad_map.link line 2: expected a line SPECIES:GENE1;GENE2;... as the first line of the file has it\n"},
        {{"--species", dir + "/nothing.nwk", "--families", dir + "/fam.txt"},
         "ERROR: species file " + dir + "/nothing.nwk not found\n"},
        {{"--species", fixture("species.nwk"), "--families", dir + "/none.txt"},
         "ERROR: families file " + dir + "/none.txt not found\n"},
        {{"--species", fixture("species.nwk")}, "ERROR: options --species and --families must be given together\n"},
        {{"--families", dir + "/fam.txt"}, "ERROR: options --species and --families must be given together\n"},
        {{"-i", fixture("species.nwk"), "--species", fixture("species.nwk"), "--families", dir + "/fam.txt"},
         "ERROR: option -i cannot be used with --species and --families\n"},
        {{"--species", fixture("species.nwk"), "--families", dir + "/fam.txt", "-o", fixture("rooted.nwk")},
         "ERROR: output file " + fixture("rooted.nwk") + " is the input file " + fixture("rooted.nwk") + "\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-q", "--seed", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const RunResult run = runDtlrec(args);
        // The whole error output is compared, so an additional warning fails the case as well.
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The README's example of a families run, on the files in examples/.
TEST(FamiliesRun, ReadmeExampleRuns)
{
    const std::string dir = sourceDir() + "/examples/families/";
    const RunResult run = runDtlrec(
        {"-q", "-s", "--seed", "1", "--species", dir + "species.nwk", "--families", dir + "families.txt"});
    // With the default costs of 2, 3 and 1 this is 1 * 2 + 0 * 3 + 2 * 1 = 4.
    EXPECT_EQ(run.out, "\n\nTotal reconciliation cost: 4 (Duplications: 1, Transfers: 0, Losses: 2)\n");
    EXPECT_EQ(run.status, 0);
    // The README must quote the same line, so a change of the example's result or wording has to
    // be made in both places.
    EXPECT_NE(readFile(sourceDir() + "/README.md").find(
                  "prints `Total reconciliation cost: 4 (Duplications: 1, Transfers: 0, Losses: 2)`"),
              std::string::npos);
}

}  // namespace

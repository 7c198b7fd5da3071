// Inputs as users have them, end to end: families files laid out as GeneRax's
// examples ship them (paths from the working folder), families of one gene,
// species trees written unrooted or in substitution units, and the messages
// for the mistakes a new user makes on the command line and in the files.
#include <sched.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"

namespace {

using namespace std::string_literals;

// Feeds dtlrec small inputs with typical user mistakes or layouts and compares its messages, exit
// status and tables with exact text. One table of cases runs on standard input and at most one
// file; a second writes several files into a temporary folder and runs the program there, so that
// relative paths are resolved as a user would see them. The single tests at the end need several
// runs on the same files, several outputs of one run, or a changed processor mask. The arguments
// below start nearly all of these command lines and fix the seed.
const std::vector<std::string> kQuiet = {"-q", "--seed", "1"};

// Works on a copy of kQuiet, so the shared list stays the same for the next case.
std::vector<std::string> quietWith(const std::vector<std::string>& more)
{
    std::vector<std::string> args = kQuiet;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::string unknownArgument(const std::string& word)
{
    return "ERROR: Unknown argument " + word + "\nTry dtlrec --help for a list of arguments\n";
}

// Leaves out the start of the message because the callers differ: the command line cases put
// "ERROR: " before it, the families cases "ERROR: species file s.nwk: ".
std::string unrooted(int children)
{
    return "the species tree is unrooted (its root has " + std::to_string(children) +
           " children); root it first, for example at an outgroup\n";
}

// The gene tree equals the species tree, so it reconciles without any event and the cost is 0, as
// kSummaryZero expects.
const std::string kTwoTrees = "((a,b),c);\n((a,b),c);\n";
const std::string kSummaryZero = "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 0, Losses: 0)\n";

// Runs on standard input and at most one file, in.txt.
std::vector<EndToEndCase> commandLineCases()
{
    // Columns count from 1 and point at the offending character: in "((a:1,b:-0.5),c:2);" column 9
    // is the minus sign, in "(a,b,c);" column 5 is the second comma, and in a second line "b;"
    // column 2 is the semicolon. The input with a zero byte needs the s suffix, since a plain
    // literal would end at that byte when turned into a string. Several inputs appear under both
    // notations with different results: a root of three is an error in the standard one and a
    // warning in the program's own.
    return {
        // A mistyped option is the fault to report, not the pairing it hides.
        {.name = "UnknownBeforeSpeciesWithoutFamilies", .args = {"--species", "s.nwk", "--bogus", "1"},
         .err = unknownArgument("--bogus"), .status = 1},
        {.name = "MistypedFamilies", .args = {"--species", "s.nwk", "--familes", "f.txt"},
         .err = unknownArgument("--familes"), .status = 1},
        {.name = "PairingStillChecked", .args = {"--species", "s.nwk", "--seed", "1"},
         .err = "ERROR: options --species and --families must be given together\n", .status = 1},
        // An output option without its file name.
        {.name = "TrailingFamilyTable", .args = quietWith({"--family-table"}), .input = kTwoTrees,
         .err = "ERROR: option --family-table needs a file name\n", .status = 1},
        {.name = "FamilyTableDash", .args = quietWith({"--family-table", "-"}), .input = kTwoTrees,
         .err = "ERROR: option --family-table needs a file name\n", .status = 1},
        {.name = "RunInfoBeforeAnotherOption", .args = {"--run-info", "-q"}, .input = kTwoTrees,
         .err = "ERROR: option --run-info needs a file name\n", .status = 1},
        {.name = "SpeciesWithoutName", .args = {"--families", "f.txt", "--species"},
         .err = "ERROR: option --species needs a file name\n", .status = 1},
        {.name = "MergeListWithoutName", .args = quietWith({"--merge-list"}),
         .err = "ERROR: option --merge-list needs a file name\n", .status = 1},
        // The program's own -i and -o messages stay.
        {.name = "OutputStandingLast", .args = quietWith({"-o"}), .input = kTwoTrees,
         .err = "ERROR: Output file  not created\n", .status = 1},
        // Folders and files where the other is wanted.
        {.name = "MergeListIsAFolder", .args = quietWith({"--merge-list", "@DIR@"}),
         .err = "ERROR: merge list @DIR@ is a folder, not a file of folders\n", .status = 1},
        {.name = "MergeOfAFile", .args = quietWith({"--merge", "@DIR@,@DIR@/in.txt"}),
         .err = "ERROR: shard folder @DIR@/in.txt is not a folder\n", .status = 1, .inputFile = "x\n"},
        // A map file whose first line starts the species form without genes.
        {.name = "MapFirstLineWithoutGenes", .args = quietWith({"--map", "@DIR@/in.txt"}), .input = kTwoTrees,
         .err = "ERROR: map file @DIR@/in.txt line 1: expected SPECIES:GENE1;GENE2;..., a species leaf name, \":\" "
                "and the gene leaf names separated by \";\"\n",
         .status = 1, .inputFile = "HUMAN:\nMOUSE:m1\n"},
        {.name = "MapWithoutTheLeaf", .args = quietWith({"--map", "@DIR@/in.txt"}), .input = "((a,b),c);\n(x,y);\n",
         .err = "ERROR: gene leaf \"y\" has no species in map file @DIR@/in.txt\n", .status = 1,
         .inputFile = "x a\n"},
        // The picture's family without the picture.
        {.name = "SvgFamilyWithoutSvg", .args = quietWith({"--svg-family", "1"}), .input = kTwoTrees,
         .err = "ERROR: option --svg-family requires --svg\n", .status = 1},
        // Species trees as tree-building programs write them, in their notation only.
        {.name = "UnrootedSpeciesTree", .args = quietWith({"--newick", "standard"}), .input = "(a,b,c);\n(a,b);\n",
         .err = "ERROR: " + unrooted(3), .status = 1},
        {.name = "UnrootedSpeciesTreeOfFour", .args = quietWith({"--newick", "standard"}),
         .input = "((a,b),c,d,(e,f));\n(a,b);\n", .err = "ERROR: " + unrooted(4), .status = 1},
        {.name = "SpeciesLengthBelowZero", .args = quietWith({"--newick", "standard"}),
         .input = "((a:1,b:-0.5),c:2);\n(a,b);\n",
         .err = "ERROR: the species tree has a branch length below zero at line 1 column 9\n", .status = 1},
        {.name = "OwnNotationResolvesTheRoot", .args = quietWith({"-s"}), .input = "(a,b,c);\n(a,b);\n",
         .out = kSummaryZero, .err = "WARNING: multifurcation detected at line 1 column 5\n"},
        {.name = "GeneLengthsBelowZeroRead", .args = quietWith({"-s", "--newick", "standard"}),
         .input = "((a,b),c);\n((a:-1,b),c);\n", .out = kSummaryZero},
        // A control byte of a quoted name is shown, not written.
        {.name = "NulInAQuotedName", .args = quietWith({"--newick", "standard"}),
         .input = "((a,b),c);\n('a\0x',b);\n"s,
         .err = "ERROR: species \"a\\x00x\" is not covered in the species tree\n", .status = 1},
        // A gene tree of one leaf is a gene tree, in the standard notation.
        {.name = "GeneTreeOfOneLeaf",
         .args = quietWith({"-s", "--newick", "standard", "--events", "@DIR@/out.txt"}),
         .input = "((a,b),c);\nb;\n((a,b),c);\n", .out = kSummaryZero,
         .outputFile = "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted\n"
                       "1\tb\tleaf\tb\t\tb\tb\t0\tno\n"
                       "2\ta\tleaf\ta\t\ta\ta\t0\tno\n"
                       "2\tb\tleaf\tb\t\tb\tb\t0\tno\n"
                       "2\tm2\tspeciation\tn2\t\ta\tb\t0\tno\n"
                       "2\tc\tleaf\tc\t\tc\tc\t0\tno\n"
                       "2\tm1\tspeciation\tn1\t\ta\tc\t0\tno\n"},
        {.name = "OwnNotationKeepsItsGrammar", .args = quietWith({}), .input = "((a,b),c);\nb;\n",
         .err = "ERROR: problem in the tree expression line 2 column 2\n", .status = 1},
        // The support table starts as every other table does.
        {.name = "SupportStartsTreeFamily", .args = quietWith({"-s", "--support", "@DIR@/out.txt"}),
         .input = "((a,b),c);\n((a,b),c);\n", .out = kSummaryZero,
         .outputFile = "tree\tfamily\tnode\tkind\tspecies\trecipient\tcount\tsupport\n"
                       "1\t1\tm2\tspeciation\tn2\t\t1\t1\n"
                       "1\t1\tm1\tspeciation\tn1\t\t1\t1\n"},
    };
}

// A class of its own gives these cases their own suite name, apart from FamiliesCases, which is
// instantiated under the same prefix.
class CommandLineCases : public EndToEndTest {};

TEST_P(CommandLineCases, Run) { expectCase(GetParam()); }

// The tests are named RealInputs/CommandLineCases.Run/NAME, so a filter of RealInputs* selects
// them together with the families cases and the single tests below.
INSTANTIATE_TEST_SUITE_P(RealInputs, CommandLineCases, testing::ValuesIn(commandLineCases()), caseName);

// A folder of files for one case, removed after it.
class Folder {
public:
    Folder() : path(makeTempDir()) {}
    ~Folder() { std::filesystem::remove_all(path); }
    // Not copyable, because the destructor of each copy would remove the same folder while the
    // other still used it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    void write(const std::string& name, const std::string& text) const
    {
        // The name may hold folders, as in families/f.txt; they are made first, since opening a
        // stream does not create them. A folder that exists already is no error, and a second
        // write to a name replaces the text.
        const std::filesystem::path file = path + "/" + name;
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // a run starts.
        std::ofstream(file) << text;
    }

    // Runs dtlrec in the folder as its working folder.
    RunResult run(const std::vector<std::string>& args) const
    {
        // With the working folder set for the process, the arguments and the expected messages can
        // use short relative paths that do not depend on the temporary folder's name.
        ProcessSetup setup;
        setup.args = args;
        setup.folder = path;
        return runDtlrecCapturing(setup);
    }

    // Constant, since the destructor removes whatever this names.
    const std::string path;
};

// Each leaf lies at distance 2 from the root (1 + 1 for HUMAN and MOUSE, 2 for CHICK), so the
// warning about lengths that are not times stays out of the cases that use this tree.
const std::string kSpecies = "((HUMAN:1,MOUSE:1):1,CHICK:2);\n";
// The part before "_" is the species, read with --sep _. The shape is that of kSpecies, which
// makes the expected costs 0.
const std::string kGeneTree = "((HUMAN_1,MOUSE_1),CHICK_1);\n";

// Filled by position in familiesCases, so a new field belongs at the end or every row has to
// change.
struct FamiliesCase {
    // Becomes part of the test's name, so it must be unique and hold letters, digits or
    // underscores.
    const char* name;
    std::map<std::string, std::string> files;  // in the case's folder
    std::vector<std::string> args;             // after -q --seed 1, run in the folder
    // The whole of standard error, warnings included; empty means that nothing may be written
    // there.
    std::string err;
    int status;
    // Empty means unchecked, as in the failing cases.
    std::string familyTable;  // the family table's rows after its header, when checked
};

std::vector<FamiliesCase> familiesCases()
{
    const std::vector<std::string> run = {"--species", "s.nwk", "--families", "families/f.txt", "--sep", "_"};
    // Extends a copy of the usual arguments; the cases that need other ones, such as no --sep,
    // spell out their list.
    auto with = [&](const std::vector<std::string>& more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::string oneFamily = "[FAMILIES]\n- a\nstarting_gene_tree = data/a.nwk\n";
    // The middle of a family table row for three genes without events; a case adds the number and
    // name before it and the last column after it. The 2 near the end falls to 1 for a family of
    // two genes and to 0 for one gene.
    const std::string ok3 = "\tok\t\t3\tno\t0\t0\t0\t0\t2\t";
    // Where both places hold data/a.nwk, the trees differ in size, so the gene count in the table
    // (2, not 3) shows which file was read. In LengthsNotTimes the leaves lie at 0.15, 0.35 and
    // 0.2 from the root, which brings the warning but still status 0. In LengthsWithinRounding
    // they lie at 1, 1.000001 and 1, and a difference of a millionth must pass without one. The
    // length below zero is reported at column 17 of "((HUMAN:1,MOUSE:-1)", its minus sign.
    return {
        // As GeneRax's examples ship them: paths from the working folder.
        {"PathsFromTheWorkingFolder", {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily}, {"data/a.nwk", kGeneTree}},
         run, "", 0, "1\ta" + ok3 + "1\n"},
        // Then from the families file's folder.
        {"PathsBesideTheFamiliesFile",
         {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily}, {"families/data/a.nwk", kGeneTree}}, run, "", 0,
         "1\ta" + ok3 + "1\n"},
        // The working folder's file first: there a tree of two genes.
        {"TheWorkingFolderFirst",
         {{"s.nwk", kSpecies},
          {"families/f.txt", oneFamily},
          {"families/data/a.nwk", kGeneTree},
          {"data/a.nwk", "(HUMAN_1,MOUSE_1);\n"}},
         run, "", 0, "1\ta\tok\t\t2\tno\t0\t0\t0\t0\t1\t1\n"},
        {"NeitherPlace", {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily}}, run,
         "ERROR: family a: gene tree file data/a.nwk not found, neither from the working folder nor as "
         "families/data/a.nwk\n",
         1, ""},
        {"MapFileFromTheWorkingFolder",
         {{"s.nwk", kSpecies},
          {"families/f.txt", oneFamily + "mapping = maps/a.map\n"},
          {"families/data/a.nwk", "((h1,m1),c1);\n"},
          {"maps/a.map", "h1 HUMAN\nm1 MOUSE\nc1 CHICK\n"}},
         {"--species", "s.nwk", "--families", "families/f.txt"}, "", 0, "1\ta" + ok3 + "1\n"},
        {"MapFileInNeitherPlace",
         {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily + "mapping = maps/a.map\n"}, {"data/a.nwk", kGeneTree}},
         {"--species", "s.nwk", "--families", "families/f.txt"},
         "ERROR: family a: map file maps/a.map not found, neither from the working folder nor as families/maps/a.map\n",
         1, ""},
        // Mistakes in the families file.
        {"KeyGivenTwice",
         {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily + "starting_gene_tree = data/b.nwk\n"}}, run,
         "ERROR: families file families/f.txt line 4: key starting_gene_tree is given twice for family a\n", 1, ""},
        {"KeyBeforeTheFirstFamily",
         {{"s.nwk", kSpecies}, {"families/f.txt", "[FAMILIES]\nmapping = m.map\n- a\nstarting_gene_tree = t\n"}},
         run, "ERROR: families file families/f.txt line 2: key mapping comes before the first family (\"- NAME\")\n",
         1, ""},
        {"MappingWithoutValue", {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily + "mapping =\n"}}, run,
         "ERROR: families file families/f.txt line 4: key mapping has no file name\n", 1, ""},
        // Leaves named after no species, and nothing to map them with.
        {"NoLeafNamesASpecies", {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily}, {"data/a.nwk", kGeneTree}},
         {"--species", "s.nwk", "--families", "families/f.txt"},
         "ERROR: family a: no gene leaf is named as a species leaf (the first is \"HUMAN_1\"); give the species in "
         "the names with --sep or --sep-end, or a map file with a line \"mapping = FILE\" in the family\n",
         1, ""},
        {"OneLeafNamesNoSpecies",
         {{"s.nwk", kSpecies}, {"families/f.txt", oneFamily}, {"data/a.nwk", "((HUMAN,DOG),CHICK);\n"}},
         {"--species", "s.nwk", "--families", "families/f.txt"},
         "ERROR: family a: species \"DOG\" is not covered in the species tree\n", 1, ""},
        // A family of one gene.
        {"FamilyOfOneGene",
         {{"s.nwk", kSpecies},
          {"families/f.txt", oneFamily + "- b\nstarting_gene_tree = data/b.nwk\n"},
          {"data/a.nwk", "MOUSE_1;\n"},
          {"data/b.nwk", kGeneTree}},
         run, "", 0, "1\ta\tok\t\t1\tyes\t0\t0\t0\t0\t0\t\n2\tb" + ok3 + "1\n"},
        // Species trees of a families run.
        {"UnrootedSpeciesFile", {{"s.nwk", "(HUMAN,MOUSE,CHICK);\n"}, {"families/f.txt", oneFamily}}, run,
         "ERROR: species file s.nwk: " + unrooted(3), 1, ""},
        {"SpeciesLengthBelowZero", {{"s.nwk", "((HUMAN:1,MOUSE:-1):1,CHICK:2);\n"}, {"families/f.txt", oneFamily}},
         run, "ERROR: species file s.nwk: the species tree has a branch length below zero at line 1 column 17\n", 1,
         ""},
        // Lengths that are not times: one warning, which the other rule silences.
        {"LengthsNotTimes",
         {{"s.nwk", "((HUMAN:0.1,MOUSE:0.3):0.05,CHICK:0.2);\n"},
          {"families/f.txt", oneFamily},
          {"data/a.nwk", kGeneTree}},
         run,
         "WARNING: the leaves of the species tree are not all at one distance from its root, yet its branch lengths "
         "are read as times that decide which species may receive a transfer; --recipients incomparable ignores "
         "them\n",
         0, "1\ta" + ok3 + "1\n"},
        {"LengthsIgnored",
         {{"s.nwk", "((HUMAN:0.1,MOUSE:0.3):0.05,CHICK:0.2);\n"},
          {"families/f.txt", oneFamily},
          {"data/a.nwk", kGeneTree}},
         with({"--recipients", "incomparable"}), "", 0, "1\ta" + ok3 + "1\n"},
        {"LengthsWithinRounding",
         {{"s.nwk", "((HUMAN:0.333333,MOUSE:0.333334):0.666667,CHICK:1);\n"},
          {"families/f.txt", oneFamily},
          {"data/a.nwk", kGeneTree}},
         run, "", 0, "1\ta" + ok3 + "1\n"},
    };
}

// Not built on EndToEndTest, as a case here needs several files and a working folder.
class FamiliesCases : public testing::TestWithParam<FamiliesCase> {};

TEST_P(FamiliesCases, Run)
{
    const FamiliesCase& c = GetParam();
    const Folder folder;
    for (const auto& [name, text] : c.files) folder.write(name, text);
    std::vector<std::string> args = kQuiet;
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The family table is requested in every case, although only rows with an expected table read
    // it.
    args.insert(args.end(), {"--family-table", "table.tsv", "-s"});
    const RunResult result = folder.run(args);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
    // A run that stops with an error has no table to compare.
    if (c.familyTable.empty()) return;
    const std::string table = readFile(folder.path + "/table.tsv");
    // Skips the header line. Without a line end, find gives npos, and npos + 1 wraps to 0, so the
    // whole text is compared and shown in the failure.
    EXPECT_EQ(table.substr(std::min(table.size(), table.find('\n') + 1)), c.familyTable);
}

// The generator must return a std::string, while the case holds a plain C string.
INSTANTIATE_TEST_SUITE_P(RealInputs, FamiliesCases, testing::ValuesIn(familiesCases()),
                         [](const testing::TestParamInfo<FamiliesCase>& info) { return std::string(info.param.name); });

// Every output holds a row for a family of one gene.
TEST(RealInputs, FamilyOfOneGeneInEveryTable)
{
    const Folder folder;
    folder.write("s.nwk", kSpecies);
    folder.write("f.txt", "[FAMILIES]\n- one\nstarting_gene_tree = one.nwk\n");
    // The quotes belong to the notation, not to the name: the rows below expect MOUSE_1 without
    // them.
    folder.write("one.nwk", "'MOUSE_1';\n");
    const RunResult result = folder.run(quietWith({"-s", "--species", "s.nwk", "--families", "f.txt", "--sep", "_",
                                                   "--events", "e.tsv", "--median", "m.tsv", "--sample", "1",
                                                   "--sample-file", "k.tsv", "--recphyloxml", "x.xml"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kSummaryZero);
    // Shared by three tables, which differ in what precedes it: the events and median rows start
    // with the tree number, the sample rows with two numbers. The row itself starts with the
    // family's name, and both its left and right leaf are the single gene.
    const std::string row = "one\tMOUSE_1\tleaf\tMOUSE\t\tMOUSE_1\tMOUSE_1\t0\tno\n";
    EXPECT_EQ(readFile(folder.path + "/e.tsv").substr(readFile(folder.path + "/e.tsv").find('\n') + 1), "1\t" + row);
    EXPECT_EQ(readFile(folder.path + "/m.tsv").substr(readFile(folder.path + "/m.tsv").find('\n') + 1), "1\t" + row);
    EXPECT_EQ(readFile(folder.path + "/k.tsv").substr(readFile(folder.path + "/k.tsv").find('\n') + 1),
              "1\t1\t" + row);
    EXPECT_NE(readFile(folder.path + "/x.xml").find("<name>MOUSE_1</name>"), std::string::npos);
}

// --svg-family: a number that names a family means that family, and the
// warning of a skipped family says when it was the picture's.
TEST(RealInputs, PictureFamilyByName)
{
    const Folder folder;
    folder.write("s.nwk", kSpecies);
    // The names 2 and 1 stand in reverse order on purpose: family 1 is second in the file, so
    // reading the number as a position would pick the wrong family.
    folder.write("f.txt", "[FAMILIES]\n- 2\nstarting_gene_tree = a.nwk\n- 1\nstarting_gene_tree = b.nwk\n"
                          "- bad\nstarting_gene_tree = bad.nwk\n");
    folder.write("a.nwk", kGeneTree);
    folder.write("b.nwk", "((HUMAN_1,CHICK_1),MOUSE_1);\n");
    folder.write("bad.nwk", "((HUMAN_1,DOG_1),CHICK_1);\n");
    // With --keep-going the bad family is skipped with a warning and the run goes on; the exit
    // status is then 3, not 0.
    const std::vector<std::string> run = {"--species", "s.nwk", "--families", "f.txt", "--sep", "_",
                                          "--svg",     "p.svg", "--keep-going", "-s"};
    std::vector<std::string> args = quietWith(run);
    // The value of --svg-family stays last, so the later runs can replace it through args.back().
    args.insert(args.end(), {"--svg-family", "1"});
    const RunResult byName = folder.run(args);
    EXPECT_EQ(byName.status, 3) << byName.err;
    EXPECT_NE(readFile(folder.path + "/p.svg").find(">family 1:</text>"), std::string::npos);
    // No family is named 3, so the number is taken as a position, and the third family is the bad
    // one.
    args.back() = "3";
    const RunResult skipped = folder.run(args);
    EXPECT_EQ(skipped.status, 3);
    EXPECT_EQ(skipped.err, "WARNING: family bad skipped: species \"DOG_1\" is not covered in the species tree "
                           "(the picture, which --svg-family gives to it, draws no gene tree)\n");
    // The same family by its name must give the same warning, word for word.
    args.back() = "bad";
    EXPECT_EQ(folder.run(args).err, skipped.err);
}

// A merge list of folders from the working folder, as a workflow writes it,
// with blanks at the ends of its lines.
TEST(RealInputs, MergeListFromTheWorkingFolder)
{
    const Folder folder;
    folder.write("in.txt", "((a,b),c);\n((a,b),c);\n((a,c),b);\n");
    for (const char* shard : {"1/2", "2/2"}) {
        // The first character of "1/2" or "2/2" names the folder, giving shards/1 and shards/2,
        // one for each of the two gene trees.
        const RunResult run = folder.run(quietWith({"-i", "in.txt", "--shard", shard, "--shard-dir",
                                                    std::string("shards/") + shard[0]}));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // The entries are relative to the working folder, although the list lies in lists/, where no
    // shards folder exists. The blanks, the tab and the carriage return must not become part of a
    // folder name.
    folder.write("lists/list.txt", "shards/1  \nshards/2\t\r\n");
    const RunResult merged = folder.run(quietWith({"-i", "in.txt", "-s", "--merge-list", "lists/list.txt"}));
    EXPECT_EQ(merged.err, "");
    EXPECT_EQ(merged.status, 0);
    // An unsharded run with the same seed is the reference for the merged output.
    const RunResult whole = folder.run(quietWith({"-i", "in.txt", "-s"}));
    EXPECT_EQ(merged.out, whole.out);
    // Beside the list, and in neither place.
    folder.write("shards/list.txt", "1\n2\n");
    // No folder 1 or 2 exists in the working folder, so these entries are found beside the list,
    // as shards/1 and shards/2.
    EXPECT_EQ(folder.run(quietWith({"-i", "in.txt", "-s", "--merge-list", "shards/list.txt"})).out, whole.out);
    folder.write("lists/bad.txt", "shards/1\nshards/3\n");
    // The message names both places that were tried, the second one with the list's folder in
    // front.
    EXPECT_EQ(folder.run(quietWith({"-i", "in.txt", "--merge-list", "lists/bad.txt"})).err,
              "ERROR: shard folder shards/3 not found, neither from the working folder nor as lists/shards/3\n");
}

// By default as many threads as the processors the process may run on.
TEST(RealInputs, ThreadsOfTheAffinityMask)
{
    // Kept so that the full mask can be put back after the run.
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // Processor 0 may be outside the mask, for example in a container, so the first permitted one
    // is searched for.
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    // A local cpu_set_t starts with undefined bits, so it is cleared before one is set.
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // A child process inherits the mask, so it must be narrowed before dtlrec starts.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const Folder folder;
    folder.write("in.txt", kTwoTrees);
    const RunResult run = folder.run(quietWith({"-i", "in.txt", "-s", "--run-info", "run.json"}));
    // Restored before the run is judged, so that a failed check does not leave later tests of this
    // process on one processor.
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(run.status, 0) << run.err;
    // The comma after the 1 keeps counts such as 16 from matching.
    EXPECT_NE(readFile(folder.path + "/run.json").find("\"threads\": 1,"), std::string::npos);
}

}  // namespace

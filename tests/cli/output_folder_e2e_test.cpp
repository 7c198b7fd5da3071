// --outdir: the outputs that cost nothing extra under fixed names in one
// folder, the costly ones only when asked for, each byte for byte the file
// its own option writes; a named option keeps its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

// Runs dtlrec once with --outdir and once with the single options, then compares the files of the
// two runs byte for byte. A fixture writes the input below into a temporary folder, runs the
// program on it with a fixed seed, which keeps two runs comparable, and removes the folder at the
// end. The other tests check which names appear in the folder, that a named option takes its file
// out of it, and that a refused run leaves its input unchanged.
const std::string kInput = "(((a,b)x,c)y,d);\n((a,c),(b,d));\n[&U] ((a,b),(c,a));\n";

// Lists one level: a subfolder counts as one name and its files are left out. The set gives the
// names a fixed order, which directory iteration does not promise.
std::set<std::string> filesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// The order of the members matters, since the path of the input is built from dir. Outputs placed
// below dir go with it in the destructor.
struct Fixture {
    std::string dir = makeTempDir();
    std::string in = dir + "/in.txt";

    Fixture()
    {
        std::FILE* file = std::fopen(in.c_str(), "w");
        std::fputs(kInput.c_str(), file);
        std::fclose(file);
    }
    ~Fixture() { std::filesystem::remove_all(dir); }

    RunResult run(std::vector<std::string> args) const
    {
        // The common options go in front of the test's own; args is a copy, so the caller's list
        // stays as it was.
        args.insert(args.begin(), {"-q", "--seed", "5", "-i", in});
        return runDtlrec(args);
    }
};

// Each pair: the option and the name it has in the folder.
const std::vector<std::pair<std::string, std::string>> kCheap = {
    {"-o", "report.txt"},           {"--recphyloxml", "reconciliations.xml"}, {"--events", "events.tsv"},
    {"--transfers", "transfers.tsv"}, {"--species-counts", "species_counts.tsv"}, {"--svg", "picture.svg"},
    {"--family-table", "family_table.tsv"}, {"--orthogroups", "orthogroups.tsv"},
    {"--family-species", "family_species.tsv"}, {"--copies", "copies.tsv"}, {"--nhx", "gene_trees.nhx"}};

TEST(OutputFolder, HoldsEveryCheapOutputAsItsOwnOptionWritesIt)
{
    const Fixture fixture;
    const std::string folder = fixture.dir + "/new/out";  // made with the folder above it
    const RunResult run = fixture.run({"--outdir", folder});
    ASSERT_EQ(run.status, 0) << run.err;
    // The page too, which is not compared: its record holds the command line.
    std::set<std::string> expected{"run_info.json", "report.html"};
    // Becomes the second command line, one option and one path for each pair. Its files land in
    // fixture.dir itself, beside new/out, so the two sets have the same names and do not overwrite
    // each other.
    std::vector<std::string> named;
    for (const auto& [option, name] : kCheap) {
        expected.insert(name);
        named.insert(named.end(), {option, fixture.dir + "/" + name});
    }
    // Comparing whole sets catches an extra file as well as a missing one.
    EXPECT_EQ(filesIn(folder), expected);
    ASSERT_EQ(fixture.run(named).status, 0);
    for (const auto& [option, name] : kCheap) {
        SCOPED_TRACE(name);
        // Two empty files would pass the comparison below, so emptiness is ruled out first.
        EXPECT_FALSE(readFile(folder + "/" + name).empty());
        EXPECT_EQ(readFile(folder + "/" + name), readFile(fixture.dir + "/" + name));
    }
    const std::string record = readFile(folder + "/run_info.json");
    EXPECT_NE(record.find("\"events\": \"" + folder + "/events.tsv\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"exit_status\": 0"), std::string::npos) << record;
}

TEST(OutputFolder, HoldsTheCostlyOutputsOnlyWhenAskedForAndKeepsNamedFiles)
{
    const Fixture fixture;
    const std::string folder = fixture.dir + "/out/";  // a final slash is the same folder
    // --support, --median, --orthology and --svg-dir stand without a file name and so use the
    // folder. --events and --run-info name files outside it, which is why events.tsv and
    // run_info.json are absent from the set expected below.
    ASSERT_EQ(fixture.run({"--outdir", folder, "--support", "--sample", "2", "--median", "--orthology", "--svg-dir",
                           "--events", fixture.dir + "/mine.tsv", "--run-info", fixture.dir + "/run.json"})
                  .status,
              0);
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"report.txt", "reconciliations.xml", "transfers.tsv",
                                                       "species_counts.tsv", "picture.svg", "family_table.tsv",
                                                       "orthogroups.tsv", "family_species.tsv", "copies.tsv",
                                                       "gene_trees.nhx", "support.tsv", "samples.tsv", "median.tsv",
                                                       "orthology.tsv", "report.html", "pictures"}));
    // One picture for each of the two gene trees in kInput.
    EXPECT_EQ(filesIn(folder + "pictures"), (std::set<std::string>{"1.svg", "2.svg"}));
    // The reference run needs the same --sample 2 and the fixture's seed, or the sampled rows
    // could differ.
    ASSERT_EQ(fixture.run({"--support", fixture.dir + "/s.tsv", "--sample", "2", "--sample-file",
                           fixture.dir + "/x.tsv", "--median", fixture.dir + "/m.tsv", "--orthology",
                           fixture.dir + "/o.tsv", "--events",
                           fixture.dir + "/e.tsv", "--family-table", fixture.dir + "/f.tsv"})
                  .status,
              0);
    EXPECT_EQ(readFile(folder + "support.tsv"), readFile(fixture.dir + "/s.tsv"));
    EXPECT_EQ(readFile(folder + "samples.tsv"), readFile(fixture.dir + "/x.tsv"));
    EXPECT_EQ(readFile(folder + "median.tsv"), readFile(fixture.dir + "/m.tsv"));
    EXPECT_EQ(readFile(folder + "orthology.tsv"), readFile(fixture.dir + "/o.tsv"));
    EXPECT_EQ(readFile(fixture.dir + "/mine.tsv"), readFile(fixture.dir + "/e.tsv"));
    // With the optimal reconciliations counted, the family table gains their count.
    EXPECT_EQ(readFile(folder + "family_table.tsv"), readFile(fixture.dir + "/f.tsv"));
    EXPECT_FALSE(readFile(fixture.dir + "/run.json").empty());

    // Asked for by none of its options, a costly output stays out of the folder.
    const std::string plain = fixture.dir + "/plain";
    ASSERT_EQ(fixture.run({"--outdir", plain}).status, 0);
    for (const char* costly : {"support.tsv", "samples.tsv", "median.tsv", "orthology.tsv", "pictures"})
        EXPECT_EQ(filesIn(plain).count(costly), 0u);
}

TEST(OutputFolder, RefusesWhatCannotBeTheFolderAndChecksItsFilesAgainstTheInput)
{
    const Fixture fixture;
    const std::string file = fixture.in, events = fixture.dir + "/events.tsv";
    // Makes a real events.tsv, which the last row reads as its input while --outdir would place an
    // output at the same path.
    ASSERT_EQ(fixture.run({"--events", events}).status, 0);
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Row> rows = {
        {"a file", {"-i", file, "--outdir", file}, "ERROR: output folder " + file + " is not a folder\n"},
        {"below a file", {"-i", file, "--outdir", file + "/x"},
         "ERROR: output folder " + file + "/x not created: Not a directory\n"},
        {"no value", {"-i", file, "--outdir"}, "ERROR: invalid value of argument --outdir \n"},
        {"its file is the input", {"-i", events, "--outdir", fixture.dir},
         "ERROR: output file " + events + " is the input file " + events + "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args = row.args;
        args.insert(args.begin(), "-q");
        // Calls runDtlrec directly because the rows carry their own -i, which fixture.run would
        // add a second time.
        const RunResult run = runDtlrec(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, row.err);
    }
    // A refusal has to come before an output is opened: the input still holds its text, and
    // events.tsv was not emptied.
    EXPECT_EQ(readFile(file), kInput);
    EXPECT_FALSE(readFile(events).empty());
}

}  // namespace

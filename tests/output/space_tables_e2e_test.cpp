// --support, --sample with --sample-file and --median through the program:
// the files and their headers, the family table's count column, the files
// of a families run, and that nothing else a run writes changes with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

// Splits text at newlines. The newline that ends the last row adds no empty line, so a file with a
// header and 14 rows gives 15 entries; an empty file gives none.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The species tree comes first, then one gene tree that groups the same four leaves differently.
// This input has three optimal reconciliations, few enough to write out the expected tables by
// hand.
const char kSpace[] = "((a,b),(c,d));\n((a,c),(b,d));\n";

TEST(SpaceFiles, TheReadmeExample)
{
    const std::string dir = makeTempDir();
    const RunResult run = runDtlrec({"-q", "--seed", "1", "--support", dir + "/s.tsv", "--median", dir + "/m.tsv",
                                     "--sample", "2", "--sample-file", dir + "/k.tsv", "--family-table",
                                     dir + "/f.tsv"},
                                    kSpace);
    ASSERT_EQ(run.status, 0) << run.err;
    // The support is the count divided by the three optimal reconciliations, so 1 / 3 prints as
    // 0.333333. The counts of each gene node add up to 3, as each reconciliation gives it one
    // event. The recipient stays empty except for transfers, hence the two tabs in a row.
    EXPECT_EQ(readFile(dir + "/s.tsv"), "tree\tfamily\tnode\tkind\tspecies\trecipient\tcount\tsupport\n"
                                        "1\t1\tm2\tspeciation\tn1\t\t1\t0.333333\n"
                                        "1\t1\tm2\ttransfer\ta\tc\t1\t0.333333\n"
                                        "1\t1\tm2\ttransfer\tc\ta\t1\t0.333333\n"
                                        "1\t1\tm5\tspeciation\tn1\t\t1\t0.333333\n"
                                        "1\t1\tm5\ttransfer\tb\td\t1\t0.333333\n"
                                        "1\t1\tm5\ttransfer\td\tb\t1\t0.333333\n"
                                        "1\t1\tm1\tspeciation\tn2\t\t1\t0.333333\n"
                                        "1\t1\tm1\tspeciation\tn3\t\t1\t0.333333\n"
                                        "1\t1\tm1\tduplication\tn1\t\t1\t0.333333\n");
    // Every reconciliation has the summed support 1; the tie goes to the root's first species node.
    EXPECT_EQ(readFile(dir + "/m.tsv"), "tree\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\t"
                                        "optimally_rooted\n"
                                        "1\ta\tleaf\ta\t\ta\ta\t0\tno\n"
                                        "1\tc\tleaf\tc\t\tc\tc\t0\tno\n"
                                        "1\tm2\tspeciation\tn1\t\ta\tc\t2\tno\n"
                                        "1\tb\tleaf\tb\t\tb\tb\t0\tno\n"
                                        "1\td\tleaf\td\t\td\td\t0\tno\n"
                                        "1\tm5\tspeciation\tn1\t\tb\td\t2\tno\n"
                                        "1\tm1\tduplication\tn1\t\ta\td\t0\tno\n");
    const std::vector<std::string> samples = linesOf(readFile(dir + "/k.tsv"));
    // A header, then 2 samples of 7 rows: the gene tree has 4 leaves and 3 inner nodes.
    ASSERT_EQ(samples.size(), 1u + 2 * 7);
    EXPECT_EQ(samples[0], "tree\tsample\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\t"
                          "optimally_rooted");
    // Rows are grouped by sample: rows 1 to 7 must start with tree 1, sample 1, and rows 8 to 14
    // with tree 1, sample 2.
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_EQ(samples[i].substr(0, 4), i <= 7 ? "1\t1\t" : "1\t2\t") << samples[i];
    // The last column, 3, is the number the supports above are divided by. The events agree with
    // the median: one duplication at m1, two speciations, and 2 + 2 losses at m2 and m5. The
    // reason and optimal_roots are empty here.
    EXPECT_EQ(linesOf(readFile(dir + "/f.tsv")),
              (std::vector<std::string>{"tree\tfamily\tstatus\treason\tgene_leaves\tinput_rooted\tcost\t"
                                        "duplications\ttransfers\tlosses\tspeciations\toptimal_roots\t"
                                        "optimal_reconciliations",
                                        "1\t1\tok\t\t4\tyes\t6\t1\t0\t4\t2\t\t3"}));
    std::filesystem::remove_all(dir);
}

// The report, the settings lines and every other file stay byte for byte;
// the family table gains its last column only.
TEST(SpaceFiles, EverythingElseStaysAsItWas)
{
    const std::string dir = makeTempDir();
    // Runs the example with every other output file requested, plus the options in space. Seed and
    // input are the same for each call, so a difference between two runs can come only from those
    // options and the file names.
    auto runWith = [&](const std::string& stem, std::vector<std::string> space) {
        std::vector<std::string> args{"--seed", "3", "-i", sourceDir() + "/examples/basic.txt", "-o",
                                      dir + "/" + stem + ".txt"};
        // The option itself, dashes included, ends the file name, so the stem plain gives
        // plain--events. The comparisons below build their paths the same way.
        for (const char* file : {"--recphyloxml", "--events", "--transfers", "--species-counts", "--family-table"})
            for (const std::string& word : {std::string(file), dir + "/" + stem + file})
                args.push_back(word);
        args.insert(args.end(), space.begin(), space.end());
        const RunResult run = runDtlrec(args);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
        // return a RunResult.
        EXPECT_EQ(run.status, 0) << run.err;
        return run;
    };
    const RunResult plain = runWith("plain", {});
    const RunResult space = runWith("space", {"--support", dir + "/s.tsv", "--median", dir + "/m.tsv", "--sample",
                                              "3", "--sample-file", dir + "/k.tsv"});
    // Makes the printed output of two runs comparable. It drops everything from the time line on,
    // or nothing if there is no such line, and cuts each folder and stem, so that
    // dir/plain--events and dir/space--events both become --events. The 1 in the erased length is
    // the slash.
    auto withoutTimeAndNames = [&](std::string text, const std::string& stem) {
        text = text.substr(0, text.find("\ntime: "));
        for (size_t at; (at = text.find(dir + "/" + stem)) != std::string::npos;) text.erase(at, dir.size() + 1 + stem.size());
        return text;
    };
    EXPECT_EQ(withoutTimeAndNames(space.out, "space"), withoutTimeAndNames(plain.out, "plain"));
    // The family table is left out here because it is expected to differ; it is compared row by
    // row below.
    for (const char* file : {".txt", "--recphyloxml", "--events", "--transfers", "--species-counts"})
        EXPECT_EQ(readFile(dir + "/space" + file), readFile(dir + "/plain" + file)) << file;
    const std::vector<std::string> plainRows = linesOf(readFile(dir + "/plain--family-table"));
    const std::vector<std::string> spaceRows = linesOf(readFile(dir + "/space--family-table"));
    ASSERT_EQ(spaceRows.size(), plainRows.size());
    // Cutting at the last tab removes exactly one column, header row included. What is left must
    // equal the plain row, so a change in an earlier column still fails.
    for (size_t i = 0; i < plainRows.size(); ++i)
        EXPECT_EQ(spaceRows[i].substr(0, spaceRows[i].rfind('\t')), plainRows[i]);
    std::filesystem::remove_all(dir);
}

// Many optima per tree, so that the samples differ from one draw to the next.
TEST(SpaceFiles, SamplesAreTheSameForEveryThreadCount)
{
    // The first tree is the species tree; the other four are gene trees with 4, 7, 4 and 4 leaves,
    // the third of them unrooted.
    const std::string input = "((a,b),(c,d));\n((a,c),(b,d));\n(((a,a),(a,a)),((c,c),d));\n[&U]((a,c),(b,d));\n"
                              "((a,d),(c,b));\n";
    const std::string dir = makeTempDir();
    std::string first;
    for (const char* threads : {"1", "2", "4"}) {
        const std::string file = dir + "/k" + threads + ".tsv";
        const RunResult run = runDtlrec({"-q", "--seed", "5", "-L", "0", "--threads", threads, "--sample", "20",
                                         "--sample-file", file},
                                        input);
        ASSERT_EQ(run.status, 0) << run.err;
        // The one-thread file is the reference for the other two. Rows missing from all three
        // would go unnoticed here; the count after the loop catches that.
        if (first.empty()) first = readFile(file);
        else EXPECT_EQ(readFile(file), first) << threads << " threads";
    }
    // A binary tree with n leaves has 2n - 1 nodes, so the gene trees give 7, 13, 7 and 7 rows per
    // sample: 1 + 20 * 34 = 681 lines.
    EXPECT_EQ(linesOf(first).size(), 1u + 20 * (7 + 13 + 7 + 7));
    std::filesystem::remove_all(dir);
}

// In a families run the median and sample tables gain a family column, which the headers for plain
// input above lack. The support table has that column in both cases and here holds the name
// instead of a number.
TEST(SpaceFiles, FamiliesRunNamesTheFamilies)
{
    const std::string dir = makeTempDir();
    const std::string fixtures = sourceDir() + "/examples/families/";
    const RunResult run = runDtlrec({"-q", "--seed", "1", "--species", fixtures + "species.nwk", "--families",
                                     fixtures + "families.txt", "--support", dir + "/s.tsv", "--median",
                                     dir + "/m.tsv", "--sample", "1", "--sample-file", dir + "/k.tsv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> support = linesOf(readFile(dir + "/s.tsv"));
    // Stops the test before support[1] is read if the table has no row after its header.
    ASSERT_GT(support.size(), 1u);
    EXPECT_EQ(support[1].substr(0, 12), "1\tfam_raxml\t");
    EXPECT_EQ(linesOf(readFile(dir + "/m.tsv"))[0],
              "tree\tfamily\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted");
    const std::vector<std::string> samples = linesOf(readFile(dir + "/k.tsv"));
    // The family follows the sample number here, while in the median it follows the tree directly.
    EXPECT_EQ(samples[0],
              "tree\tsample\tfamily\tnode\tkind\tspecies\trecipient\tleft_leaf\tright_leaf\tlosses\toptimally_rooted");
    EXPECT_EQ(samples[1].substr(0, 14), "1\t1\tfam_raxml\t");
    std::filesystem::remove_all(dir);
}

// One refused command line: args are added after -q, and error is the message without the ERROR:
// prefix and the final newline. GoogleTest makes name part of the test name, so it must be unique
// and free of spaces and dashes.
struct OptionCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

// GoogleTest finds this function through the namespace of OptionCase, so it has to stay beside the
// type. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class SpaceOptions : public testing::TestWithParam<OptionCase> {};

// The input is the valid one used above, so the options alone cause the refusal. The message must
// be all of the error output, and nothing may reach the standard output.
TEST_P(SpaceOptions, AreRefused)
{
    std::vector<std::string> args{"-q"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const RunResult run = runDtlrec(args, kSpace);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("ERROR: ") + GetParam().error + "\n");
    EXPECT_EQ(run.out, "");
}

// The first two cases each leave out one option of the pair. The last two give both, so that the
// value of --sample is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceOptions,
    testing::Values(OptionCase{"SampleWithoutFile", {"--sample", "2"}, "options --sample and --sample-file must be given together"},
                    OptionCase{"FileWithoutSample", {"--sample-file", "/dev/null"},
                               "options --sample and --sample-file must be given together"},
                    OptionCase{"NoSamples", {"--sample", "0", "--sample-file", "/dev/null"},
                               "invalid value of argument --sample 0"},
                    OptionCase{"NotANumber", {"--sample", "many", "--sample-file", "/dev/null"},
                               "invalid value of argument --sample many"}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace

// --collapse-below: the weakly supported branches of the gene trees are
// contracted and resolved optimally; the family table counts them, the
// report and the NHX trees show the resolved tree, a tree without supports
// is warned about once, and the option's value and company are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/e2e_case.h"
#include "e2e/run_binary.h"

namespace {

class CollapseOptionCases : public EndToEndTest {};

TEST_P(CollapseOptionCases, Run) { expectCase(GetParam()); }

const std::string kInput = "((A,B),(C,D));\n((A_1,C_1)30,(B_1,D_1)90);\n";

std::vector<EndToEndCase> optionCases()
{
    const std::vector<std::string> standard{"-q", "-s", "--seed", "1", "--newick", "standard", "--sep", "_"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = standard;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    return {
        // Rooted, the weak child of the root goes: (A_1,C_1,(B_1,D_1)) costs 4 at best, as given 6.
        {.name = "Contracts", .args = with({"--collapse-below", "50"}), .input = kInput,
         .out = "\n\nTotal reconciliation cost: 4 (Duplications: 0, Transfers: 1, Losses: 1)\n"},
        // Supports are compared as written: 30 is not below 0.5.
        {.name = "Fraction", .args = with({"--collapse-below", "0.5"}), .input = kInput,
         .out = "\n\nTotal reconciliation cost: 6 (Duplications: 1, Transfers: 0, Losses: 4)\n"},
        {.name = "Exponent", .args = with({"--collapse-below=5e1"}), .input = kInput,
         .out = "\n\nTotal reconciliation cost: 4 (Duplications: 0, Transfers: 1, Losses: 1)\n"},
        {.name = "NamedOptimalRule", .args = with({"--collapse-below", "50", "--polytomies", "optimal"}),
         .input = kInput, .out = "\n\nTotal reconciliation cost: 4 (Duplications: 0, Transfers: 1, Losses: 1)\n"},
        {.name = "NotANumber", .args = with({"--collapse-below", "high"}), .input = kInput,
         .err = "ERROR: invalid value of argument --collapse-below high\n", .status = 1},
        {.name = "TrailingText", .args = with({"--collapse-below", "50%"}), .input = kInput,
         .err = "ERROR: invalid value of argument --collapse-below 50%\n", .status = 1},
        {.name = "NoValue", .args = with({"--collapse-below"}), .input = kInput,
         .err = "ERROR: invalid value of argument --collapse-below \n", .status = 1},
        {.name = "Infinite", .args = with({"--collapse-below", "inf"}), .input = kInput,
         .err = "ERROR: invalid value of argument --collapse-below inf\n", .status = 1},
        {.name = "RandomRule", .args = with({"--collapse-below", "50", "--polytomies", "random"}), .input = kInput,
         .err = "ERROR: option --collapse-below cannot be used with --polytomies random\n", .status = 1},
        // The optimal reconciliations are counted over every resolution of what is contracted.
        {.name = "Supports", .args = with({"--collapse-below", "50", "--support", "@DIR@/s.tsv"}), .input = kInput,
         .out = "\n\nTotal reconciliation cost: 4 (Duplications: 0, Transfers: 1, Losses: 1)\n"},
        {.name = "Orthology", .args = with({"--orthology", "@DIR@/o.tsv", "--collapse-below", "50"}),
         .input = kInput, .out = "\n\nTotal reconciliation cost: 4 (Duplications: 0, Transfers: 1, Losses: 1)\n"},
        // dtlrec's own notation reads inner labels as names, never as supports.
        {.name = "OwnNotation", .args = {"-q", "-s", "--sep", "_", "--collapse-below", "50"}, .input = kInput,
         .err = "ERROR: option --collapse-below needs --newick standard, or --species and --families\n",
         .status = 1},
    };
}

INSTANTIATE_TEST_SUITE_P(CollapseBelow, CollapseOptionCases, testing::ValuesIn(optionCases()), caseName);

class CollapseFamilies : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makeTempDir();
        write("species.nwk", "((A,B),(C,D));\n");
        // Unrooted: the root's two children are one edge, of support 30 (the least written).
        write("weak.nwk", "((A,C)30,(B,D)90);\n");
        write("none.nwk", "((A,C),(B,D));\n");
        write("pair.nwk", "(A,B);\n");
        write("families.txt", "[FAMILIES]\n- weak\nstarting_gene_tree = weak.nwk\n- none\nstarting_gene_tree = "
                              "none.nwk\n- pair\nstarting_gene_tree = pair.nwk\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    RunResult run(std::vector<std::string> more)
    {
        std::vector<std::string> args{"-q", "--seed", "1", "--species", dir + "/species.nwk", "--families",
                                      dir + "/families.txt", "-o", dir + "/report.txt", "--family-table",
                                      dir + "/families.tsv", "--nhx", dir + "/trees.nhx"};
        args.insert(args.end(), more.begin(), more.end());
        return runDtlrec(args);
    }

    std::string dir;
};

TEST_F(CollapseFamilies, TheTableCountsTheBranchesAndTheOutputsShowTheResolvedTree)
{
    const RunResult collapsed = run({"--collapse-below", "50"});
    ASSERT_EQ(collapsed.status, 0) << collapsed.err;
    EXPECT_EQ(collapsed.err,
              "WARNING: family none: no inner branch has a support value; --collapse-below leaves the tree as it is\n");
    const std::string header = "tree\tfamily\tstatus\treason\tgene_leaves\tinput_rooted\tcost\tduplications\t"
                               "transfers\tlosses\tspeciations\toptimal_roots";
    // The star of four leaves is resolved as the species tree is, at no cost.
    EXPECT_EQ(readFile(dir + "/families.tsv"), header + "\tcollapsed_branches\n"
                                                        "1\tweak\tok\t\t4\tno\t0\t0\t0\t0\t3\t1\t1\n"
                                                        "2\tnone\tok\t\t4\tno\t4\t0\t1\t1\t2\t4\t\n"
                                                        "3\tpair\tok\t\t2\tno\t0\t0\t0\t0\t1\t1\t0\n");
    const std::string report = readFile(dir + "/report.txt");
    EXPECT_NE(report.find("family weak (Unrooted) -------------\nSpecies Tree: \n((A,B)n2,(C,D)n3)n1;\n\n"
                          "Optimally rooted Gene Tree: \n((A,B)m2,(C,D)m5)m1;\n"),
              std::string::npos)
        << report;
    const std::string nhx = readFile(dir + "/trees.nhx");
    EXPECT_EQ(nhx.substr(0, nhx.find('\n')),
              "((A:0[&&NHX:S=A:D=N:H=N:B=0],B:0[&&NHX:S=B:D=N:H=N:B=0]):0[&&NHX:ND=m2:S=n2:D=N:H=N:B=0],"
              "(C:0[&&NHX:S=C:D=N:H=N:B=0],D:0[&&NHX:S=D:D=N:H=N:B=0]):0[&&NHX:ND=m5:S=n3:D=N:H=N:B=0])"
              "[&&NHX:ND=m1:S=n1:D=N:H=N:B=0];");

    // Without the option the table keeps its columns, and nothing is warned about.
    const RunResult plain = run({});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const std::string table = readFile(dir + "/families.tsv");
    EXPECT_EQ(table.substr(0, table.find('\n')), header);
}

// A family skipped under --keep-going has the column too, empty.
TEST_F(CollapseFamilies, ASkippedFamilyHasTheColumnEmpty)
{
    std::ofstream(dir + "/families.txt", std::ios::app) << "- lost\nstarting_gene_tree = lost.nwk\n";
    const RunResult collapsed = run({"--collapse-below", "50", "--keep-going"});
    ASSERT_EQ(collapsed.status, 3) << collapsed.err;
    const std::string table = readFile(dir + "/families.tsv");
    const std::string last = table.substr(table.rfind('\n', table.size() - 2) + 1);
    EXPECT_EQ(last.substr(0, last.find('\t', 2)), "4\tlost");
    EXPECT_EQ(std::count(last.begin(), last.end(), '\t'), 12) << last;
    EXPECT_EQ(last.substr(last.size() - 8), "\t\t\t\t\t\t\t\n") << last;
}

// The contraction is part of the reading, so every thread count gives the
// same bytes, and shards cut with another threshold do not merge.
TEST_F(CollapseFamilies, ThreadsAgreeAndShardsOfAnotherThresholdAreRefused)
{
    ASSERT_EQ(run({"--collapse-below", "50", "--threads", "1"}).status, 0);
    const std::string table = readFile(dir + "/families.tsv"), nhx = readFile(dir + "/trees.nhx");
    ASSERT_EQ(run({"--collapse-below", "50", "--threads", "3"}).status, 0);
    EXPECT_EQ(readFile(dir + "/families.tsv"), table);
    EXPECT_EQ(readFile(dir + "/trees.nhx"), nhx);

    const std::vector<std::string> inputs{"-q", "--seed", "1", "--species", dir + "/species.nwk", "--families",
                                          dir + "/families.txt"};
    std::vector<std::string> shard = inputs;
    for (const char* word : {"--collapse-below", "50", "--shard", "1/1", "--shard-dir"}) shard.push_back(word);
    shard.push_back(dir + "/shard");
    ASSERT_EQ(runDtlrec(shard).status, 0);
    std::vector<std::string> merge = inputs;
    for (const char* word : {"--collapse-below", "60", "--merge"}) merge.push_back(word);
    merge.push_back(dir + "/shard");
    const RunResult refused = runDtlrec(merge);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "WARNING: family none: no inner branch has a support value; --collapse-below leaves the "
                           "tree as it is\nERROR: shard folder " +
                               dir + "/shard was made from another input or with other settings\n");
}

}  // namespace

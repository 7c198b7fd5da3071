// The NHX trees as other programs read them: the reconciliation GeneRax's own
// test checks (a duplication in A, one in AB, a transfer from A to D on four
// species), and ete3 reading every tree of a larger run with the tags of the
// events table, where ete3 is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e/run_binary.h"
#include "output/nhx_text.h"

namespace {

TEST(NhxPeers, DuplicationsInAAndABAndATransferFromAToD)
{
    // Gene names such as A_1 carry their species before the separator given by --sep.
    const std::string dir = makeTempDir();
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "--sep", "_", "--nhx", dir + "/trees.nhx"},
                                    "((A:1,B:1)AB:1,(C:1,D:1)CD:1)R;\n"
                                    "((((A_1:1,A_2:1):1,B_1:2):1,((A_3:1,D_1:1):1,B_2:2):1):1,(C_1:1,D_2:1):3);\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = readFile(dir + "/trees.nhx");
    // Only the first line is parsed; without a line end, find gives npos and substr takes the
    // whole text.
    const NhxTree tree = parseNhx(text.substr(0, text.find('\n')));
    // Multimaps keep repeats, so a second duplication in the same species fails the comparison
    // instead of merging with the first.
    std::multimap<std::string, std::string> duplications, transfers;
    for (const NhxNode& node : tree.nodes) {
        if (node.children.empty()) {
            // Species names of the leaves are one letter long, so A_1 must be tagged A.
            EXPECT_EQ(node.tags.at("S"), node.name.substr(0, 1)) << node.name;
            EXPECT_EQ(node.tags.at("D") + node.tags.at("H"), "NN") << node.name;
            continue;
        }
        if (node.tags.at("D") == "Y") duplications.emplace(node.tags.at("S"), node.tags.at("ND"));
        if (node.tags.at("H") != "N") transfers.emplace(node.tags.at("H"), node.tags.at("ND"));
        // The input lengths are whole numbers, so a length of 2.0 is expected as "2"; the root has
        // no branch above it and is expected to show 0.
        EXPECT_EQ(node.tags.at("B"), node.parent < 0 ? "0" : std::to_string(static_cast<int>(node.length)));
    }
    EXPECT_EQ(duplications, (std::multimap<std::string, std::string>{{"A", "m4"}, {"AB", "m2"}}));
    EXPECT_EQ(transfers, (std::multimap<std::string, std::string>{{"Y@A@D", "m9"}}));
    std::filesystem::remove_all(dir);
}

TEST(NhxPeers, Ete3ReadsEveryTreeWithTheTagsOfTheEvents)
{
    // Skips before a directory is made, and asks the same interpreter that runs the check below.
    if (std::system("/usr/bin/python3 -c 'import ete3' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ete3";
    const std::string dir = makeTempDir();
    std::string input = "((((s1:1,s2:1)a:1,s3:2)b:1,(s4:2,s5:2)c:1)d:1,((s6:1,s7:1)e:1,s8:2)f:1)g;\n";
    // The trees vary in form: lengths on all, some or none of the branches, and one with a [&U]
    // mark and three subtrees at the top.
    const char* const trees[] = {"(((s1_1:0.5,s2_1:1),(s1_2:1,s4_1:0.25)),((s6_1,s8_1),s3_1));",
                                 "[&U]((s5_1:1,s4_2:2):1,(s7_1:0.5,(s2_2:1,s2_3:1.5)):2,s6_2:1);",
                                 "((s1_1,s1_2),(s1_3,(s8_1,s7_1)));", "(s3_1:1,s3_2:1);"};
    for (const char* tree : trees) input += std::string(tree) + "\n";
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "--sep", "_", "--nhx", dir + "/trees.nhx",
                                     "--events", dir + "/events.tsv"},
                                    input);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string check = "/usr/bin/python3 " + sourceDir() + "/tests/e2e/nhx_ete3_check.py " + dir +
                              "/trees.nhx " + dir + "/events.tsv";
    // The script reports through its exit status; anything but 0 fails the test.
    EXPECT_EQ(std::system(check.c_str()), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace

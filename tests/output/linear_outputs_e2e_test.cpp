// No output grows faster than the input: a caterpillar gene tree whose
// transfers carry ever larger subtrees gives a transfers table of a few
// dozen bytes per transfer.
#include <gtest/gtest.h>

#include "e2e/run_binary.h"

TEST(LinearOutputs, TransfersOfLargeSubtreesTakeOneShortRowEach)
{
    const int leaves = 20000;
    const char* const species[] = {"A", "B", "C"};
    std::string gene = "A";
    for (int i = 1; i < leaves; ++i) gene = "(" + gene + "," + species[i % 3] + ")";
    const std::string dir = makeTempDir();
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "-T=0", "-D=1000", "-L=1000", "--transfers",
                                     dir + "/t.tsv", "--events", dir + "/e.tsv"},
                                    "((A,B),C);\n" + gene + ";\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\n\nTotal reconciliation cost: 0 (Duplications: 0, Transfers: 19998, Losses: 0)\n");
    const std::string transfers = readFile(dir + "/t.tsv");
    EXPECT_LT(transfers.size(), size_t(40) * leaves);
    // The transfer at the root's child carries all but one leaf, named by the outer two.
    EXPECT_NE(transfers.find("\n1\tm2\tA\tB\t19998\tA\tC\n"), std::string::npos);
    EXPECT_LT(readFile(dir + "/e.tsv").size(), size_t(2 * 40) * leaves);
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

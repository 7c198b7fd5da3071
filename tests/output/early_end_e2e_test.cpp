// A run that fails at gene tree k leaves every output file holding exactly
// the trees the report holds, those before k, with its header; the
// recPhyloXML document is closed and says that the run ended early; the
// picture draws those trees, with a line saying so. The same for every
// number of threads.
#include <gtest/gtest.h>

#include "e2e/run_binary.h"

namespace {

// The second gene tree has no reconciliation below the unreachable cost.
const std::string input = "((a,b),c);\n((a,b),c);\n(a,a);\n((a,b),c);\n";

struct Files {
    std::string report, events, transfers, counts, xml, svg;
};

Files runFailing(const std::string& dir, const std::string& threads, RunResult& result)
{
    result = runDtlrec({"-q", "--seed", "1", "-D=300000000", "-T=300000000", "--threads", threads, "-o",
                        dir + "/r.txt", "--events", dir + "/e.tsv", "--transfers", dir + "/t.tsv",
                        "--species-counts", dir + "/c.tsv", "--recphyloxml", dir + "/x.xml", "--svg", dir + "/p.svg"},
                       input);
    return {readFile(dir + "/r.txt"), readFile(dir + "/e.tsv"), readFile(dir + "/t.tsv"),
            readFile(dir + "/c.tsv"), readFile(dir + "/x.xml"), readFile(dir + "/p.svg")};
}

}  // namespace

TEST(EarlyEnd, EveryOutputHoldsTheTreesBeforeTheFailingOne)
{
    const std::string dir = makeTempDir();
    // The same run on the first gene tree alone gives what each file must hold.
    const RunResult whole = runDtlrec({"-q", "--seed", "1", "-D=300000000", "-T=300000000", "--events",
                                       dir + "/e1.tsv", "--transfers", dir + "/t1.tsv", "--species-counts",
                                       dir + "/c1.tsv", "--recphyloxml", dir + "/x1.xml", "--svg", dir + "/p1.svg"},
                                      "((a,b),c);\n((a,b),c);\n");
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::string closedEarly = readFile(dir + "/x1.xml");
    closedEarly.insert(closedEarly.rfind("</recPhylo>"),
                       "  <!-- The run ended early: the gene trees after these were not reconciled. -->\n");
    std::string drawnEarly = readFile(dir + "/p1.svg");
    drawnEarly.insert(drawnEarly.rfind("</svg>"), "<text x=\"8\" y=\"100%\" dy=\"-8\" font-size=\"14\" fill=\"#b00000\">"
                                                  "The run ended early: the gene trees after these were not "
                                                  "reconciled.</text>\n");

    for (const char* threads : {"1", "2", "4"}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        RunResult result;
        const Files files = runFailing(dir, threads, result);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "ERROR: gene tree 2 has no reconciliation cheaper than 214748364\n");
        EXPECT_EQ(files.report, whole.out);
        EXPECT_EQ(files.events, readFile(dir + "/e1.tsv"));
        EXPECT_EQ(files.transfers, readFile(dir + "/t1.tsv"));
        EXPECT_EQ(files.counts, readFile(dir + "/c1.tsv"));
        EXPECT_EQ(files.xml, closedEarly);
        EXPECT_EQ(files.svg, drawnEarly);
    }
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

TEST(EarlyEnd, AnInputThatFailsToMapLeavesTheFilesEmpty)
{
    const std::string dir = makeTempDir();
    const RunResult result =
        runDtlrec({"-q", "--seed", "1", "--events", dir + "/e.tsv", "--recphyloxml", dir + "/x.xml"},
                  "((a,b),c);\n((a,b),c);\n((a,z),c);\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR: species \"z\" is not covered in the species tree\n");
    EXPECT_EQ(readFile(dir + "/e.tsv"), "");
    EXPECT_EQ(readFile(dir + "/x.xml"), "");
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

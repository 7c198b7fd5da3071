// Species nodes that share a name keep it in the report, but the output files
// tell them apart: the leaves keep their names, later inner nodes get "#2",
// "#3", ..., past any name the input holds, the same in every file, with one
// warning.
#include <gtest/gtest.h>

#include "e2e/run_binary.h"
#include "output/outputs_files.h"

TEST(SharedSpeciesNames, EveryOutputFileNamesEverySpeciesNodeOnce)
{
    const std::string dir = makeTempDir();
    // Three inner nodes labelled 100, a leaf named like the root's generated
    // name n1, and a leaf already named 100#2.
    const std::string input = "((((a,b)100,(c,n1)100)100,d),'100#2');\n((((a,b),(c,n1)),d),'100#2');\n";
    const RunResult run = runDtlrec({"-q", "-s", "--seed", "1", "--species-counts", dir + "/c.tsv", "--events",
                                     dir + "/e.tsv", "--recphyloxml", dir + "/x.xml", "--svg", dir + "/p.svg"},
                                    input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "WARNING: several species nodes are named \"n1\", \"100\"; the output files call the second "
                       "of them NAME#2, the third NAME#3, and so on\n");
    const std::string counts = readFile(dir + "/c.tsv");
    std::string firstColumns;
    for (size_t start = 0; start < counts.size();) {
        const size_t end = counts.find('\n', start);
        const std::string line = counts.substr(start, end - start);
        const size_t tab = line.find('\t');
        firstColumns += line.substr(0, line.find('\t', tab + 1)) + "\n";
        start = end + 1;
    }
    EXPECT_EQ(firstColumns,
              "species\tparent\nn1#2\t\nn2\tn1#2\n100\tn2\n100#3\t100\na\t100#3\nb\t100#3\n100#4\t100\nc\t100#4\n"
              "n1\t100#4\nd\tn2\n100#2\tn1#2\n");
    EXPECT_NE(readFile(dir + "/e.tsv").find("\tm4\tspeciation\t100#3\t"), std::string::npos);
    EXPECT_NE(readFile(dir + "/p.svg").find(">100#4<"), std::string::npos);
    EXPECT_EQ(schemaProblems(dir + "/x.xml"), "");
    // The report keeps the names as read.
    const RunResult report = runDtlrec({"-q", "--seed", "1"}, input);
    EXPECT_NE(report.out.find("Species Tree: \n((((a,b)100,(c,n1)100)100,d)n2,'100#2')n1;\n"), std::string::npos)
        << report.out;
    EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
}

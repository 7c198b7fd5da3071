// Samples of gene trees end to end: --gene-samples beside -i, --amalgamate
// in families runs, their errors and the family table's columns.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/run_binary.h"

namespace {

class GeneSamplesRun : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // The report of a quiet run with seed 3, and the family table after it.
    RunResult run(std::vector<std::string> args)
    {
        for (const char* word : {"-q", "--seed", "3", "--family-table"}) args.push_back(word);
        args.push_back(dir + "/families.tsv");
        RunResult result = runDtlrec(args);
        result.out += readFile(dir + "/families.tsv");
        return result;
    }

    const std::string dir = makeTempDir();
    const std::string species = file("species.txt", "((a,b),(c,(d,e)));\n");
};

// A sample of one tree, or of one tree written several times (unrooted, on
// other roots too), is that tree: the same report, and the family table
// with two more columns.
TEST_F(GeneSamplesRun, ASampleOfOneTreeIsThatTree)
{
    const struct {
        const char* species;
        const char* tree;
        const char* again;
    } cases[] = {
        {"((a,b),(c,(d,e)));", "(((a,b),c),(d,e));", "(((a,b),c),(d,e));"},
        {"((a,b),(c,(d,e)));", "[&U](((a,c),b),(e,d));", "[&U](e,(d,((a,c),b)));"},
        {"((a,a2),(b,(c,(d,e))));", "[&U]((a,(b,c)),(e,d),a2);", "[&U]((a,(b,c)),(e,d),a2);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        const std::string speciesOnly = file("species1.txt", std::string(c.species) + "\n");
        const RunResult expected = run({"-i", file("alone.txt", std::string(c.species) + "\n" + c.tree + "\n")});
        ASSERT_EQ(expected.status, 0) << expected.err;
        const size_t tableAt = expected.out.find("tree\tfamily");
        const std::string header = expected.out.substr(tableAt, expected.out.find('\n', tableAt) - tableAt);
        for (const std::string& sample :
             {std::string(c.tree) + "\n", std::string(c.tree) + "\n" + c.again + "\n" + c.tree + "\n"}) {
            const RunResult samples = run({"-i", speciesOnly, "--gene-samples", file("sample.txt", sample)});
            ASSERT_EQ(samples.status, 0) << samples.err;
            const size_t at = samples.out.find("tree\tfamily");
            EXPECT_EQ(samples.out.substr(0, at), expected.out.substr(0, tableAt));
            EXPECT_EQ(samples.out.substr(at, samples.out.find('\n', at) - at),
                      header + "\tsample_trees\tdistinct_clades");
        }
    }
}

// The family table of an amalgamation: the trees of the sample and the
// clades weighed (a rooted tree of n leaves has 2n - 1).
TEST_F(GeneSamplesRun, FamilyTableCountsTreesAndClades)
{
    const RunResult rooted =
        run({"-i", species, "--gene-samples", file("s.txt", "(((a,b),c),(d,e));\n(((a,b),c),(d,e));\n")});
    ASSERT_EQ(rooted.status, 0) << rooted.err;
    EXPECT_NE(rooted.out.find("\t2\t9\n"), std::string::npos) << rooted.out;
    // One interchange apart: (b,c) in place of (a,b), one clade more.
    const RunResult two =
        run({"-i", species, "--gene-samples", file("t.txt", "(((a,b),c),(d,e));\n((a,(b,c)),(d,e));\n")});
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("\t2\t10\n"), std::string::npos) << two.out;
}

// In a families run, a gene tree file of several trees is a sample with
// --amalgamate, and an error without it as before; a family whose sample
// fails is skipped with --keep-going, its columns empty.
TEST_F(GeneSamplesRun, FamiliesAmalgamateWithTheOption)
{
    file("f1.nwk", "(((a,b),c),(d,e));\n((a,(b,c)),(d,e));\n");
    file("f2.nwk", "(((a,b),c),(d,e));\n");
    file("f3.nwk", "(((a,b),c),(d,e));\n(((a,b),c),(d,x));\n");
    const std::string families = file("families.txt", "[FAMILIES]\n- f1\nstarting_gene_tree = " + dir +
                                                          "/f1.nwk\n- f2\nstarting_gene_tree = " + dir + "/f2.nwk\n");
    const RunResult plain = run({"--species", species, "--families", families});
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, "ERROR: family f1: file " + dir + "/f1.nwk: more than one tree in the file\n");
    const RunResult amalgamated = run({"--species", species, "--families", families, "--amalgamate"});
    ASSERT_EQ(amalgamated.status, 0) << amalgamated.err;
    EXPECT_NE(amalgamated.out.find("\n1\tf1\tok\t\t5\tno\t"), std::string::npos) << amalgamated.out;
    EXPECT_NE(amalgamated.out.find("\t2\t"), std::string::npos);
    const std::string withBad = file("bad.txt", "[FAMILIES]\n- f3\nstarting_gene_tree = " + dir +
                                                    "/f3.nwk\n- f2\nstarting_gene_tree = " + dir + "/f2.nwk\n");
    const RunResult kept = run({"--species", species, "--families", withBad, "--amalgamate", "--keep-going"});
    EXPECT_EQ(kept.status, 3) << kept.err;
    EXPECT_NE(kept.out.find("1\tf3\tskipped\tfile " + dir + "/f3.nwk: tree 2 has other leaves than tree 1: \"x\" is not a leaf of tree 1\t0\tno\t\t\t\t\t\t\t\t\n"),
              std::string::npos)
        << kept.out;
    EXPECT_NE(kept.out.find("2\tf2\tok\t\t5\tno\t"), std::string::npos) << kept.out;
}

// Amalgamated families, and a polytomy resolved at its least cost, give the
// same bytes for every number of threads and from shards merged, the
// supports of their optimal reconciliations too: the merge links each tree
// as its shard's rows list its nodes.
TEST_F(GeneSamplesRun, ThreadsAndShardsGiveTheSameBytes)
{
    std::string families = "[FAMILIES]\n";
    const char* trees[] = {
        "(((a,b),c),(d,e));\n((a,(b,c)),(d,e));\n(((a,b),(d,e)),c);\n",
        "[&R](((a,b),c),(d,e));\n[&R]((a,(b,c)),(d,e));\n[&R](((a,b),d),(c,e));\n",
        "((a,b,c,d),e);\n((a,b),(c,d,e));\n",
        "((a,(c,e)),(b,d));\n",
        "[&R]((a,c,e,b),d);\n",
    };
    const char* names[] = {"f1", "f2", "f3", "f4", "f5"};
    for (size_t k = 0; k < std::size(trees); ++k) {
        const std::string name = names[k];
        file(name + ".nwk", trees[k]);
        families += "- " + name + "\nstarting_gene_tree = " + dir + "/" + name + ".nwk\n";
    }
    const std::vector<std::string> common = {"-q", "--seed", "5", "--species", species, "--families",
                                             file("families.txt", families), "--amalgamate"};
    auto withArgs = [&](std::vector<std::string> more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    auto outputs = [&](const std::string& stem) {
        return std::vector<std::string>{"-o", dir + "/" + stem + ".txt", "--recphyloxml", dir + "/" + stem + ".xml",
                                        "--family-table", dir + "/" + stem + ".tsv", "--support",
                                        dir + "/" + stem + ".support.tsv"};
    };
    auto files = [&](const std::string& stem) {
        return readFile(dir + "/" + stem + ".txt") + readFile(dir + "/" + stem + ".xml") +
               readFile(dir + "/" + stem + ".tsv") + readFile(dir + "/" + stem + ".support.tsv");
    };
    std::vector<std::string> one = outputs("one");
    one.push_back("--threads");
    one.push_back("1");
    ASSERT_EQ(runDtlrec(withArgs(one)).status, 0);
    ASSERT_FALSE(readFile(dir + "/one.txt").empty());
    std::vector<std::string> four = outputs("four");
    four.push_back("--threads");
    four.push_back("4");
    ASSERT_EQ(runDtlrec(withArgs(four)).status, 0);
    EXPECT_EQ(files("four"), files("one"));
    for (const std::string k : {"1", "2"})
        ASSERT_EQ(runDtlrec(withArgs({"--shard", k + "/2", "--shard-dir", dir + "/shard" + k, "--support", "/dev/null"})).status, 0);
    std::vector<std::string> merge = outputs("merged");
    merge.push_back("--merge");
    merge.push_back(dir + "/shard1," + dir + "/shard2");
    const RunResult merged = runDtlrec(withArgs(merge));
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(files("merged"), files("one"));
}

TEST_F(GeneSamplesRun, ErrorsNameTheTreeOrTheOption)
{
    const struct {
        std::vector<std::string> args;
        std::string sample;
        std::string error;
    } cases[] = {
        {{}, "((a,b),c);\n((a,b),(c,d));\n", "gene samples file SAMPLE: tree 2 has other leaves than tree 1: \"d\" is not a leaf of tree 1"},
        {{}, "((a,b),(c,d));\n((a,b),c);\n", "gene samples file SAMPLE: tree 2 has other leaves than tree 1: it has no leaf \"d\""},
        {{}, "((a,b),(c,d));\n((a,b),(c,c));\n", "gene samples file SAMPLE: tree 2 has two leaves named \"c\": the trees of a sample need distinct leaf names"},
        {{}, "((a,b),(c,d));\n[&U]((a,b),(c,d));\n", "gene samples file SAMPLE: tree 2 is unrooted and tree 1 rooted: the trees of a sample are rooted alike"},
        {{}, "", "gene samples file SAMPLE: missing input for gene trees line 1 column 1"},
        {{"--amalgamate"}, "((a,b),c);\n", "option --amalgamate is for families runs: with -i, give the sample of gene trees with --gene-samples FILE"},
    };
    for (const auto& c : cases) {
        const std::string sample = file("sample.txt", c.sample);
        std::vector<std::string> args = {"-q", "-i", species, "--gene-samples", sample};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult result = runDtlrec(args);
        std::string error = c.error;
        if (size_t at = error.find("SAMPLE"); at != std::string::npos) error.replace(at, 6, sample);
        EXPECT_EQ(result.status, 1) << c.sample;
        EXPECT_EQ(result.err, "ERROR: " + error + "\n") << c.sample;
    }
    // The input of a run with samples holds the species tree alone.
    const RunResult both = runDtlrec({"-q", "-i", file("both.txt", "((a,b),c);\n((a,b),c);\n"), "--gene-samples",
                                      file("s.txt", "((a,b),c);\n")});
    EXPECT_EQ(both.err, "ERROR: with --gene-samples the input holds the species tree alone: its gene trees are those "
                        "of the file " + dir + "/s.txt\n");
}

}  // namespace

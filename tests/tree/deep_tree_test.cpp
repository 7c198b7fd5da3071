// Trees nested 100,000 deep: reading, indexing, rerooting, writing and
// deleting must not depend on the call stack.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_binary.h"
#include "io/tree_text.h"

namespace {

constexpr int deepLeaves = 100000;

// The name of leaf i: "s" and i.
std::string leafName(int i) { return std::string(1, 's').append(std::to_string(i)); }

// ((((s0,s1),s2),s3),...,s(n-1)); each inner node one level above the last.
// With fewer names than leaves, leaf i is named s(i mod names).
std::string caterpillar(int leaves, int names = 0)
{
    if (names == 0) names = leaves;
    std::string text(leaves - 1, '(');
    text += "s0";
    for (int i = 1; i < leaves; ++i) text += ",s" + std::to_string(i % names) + ")";
    return text + ";";
}

}  // namespace

TEST(DeepTree, CaterpillarSpeciesTreeIsIndexedAndWritten)
{
    const int n = deepLeaves;
    auto tree = speciesTree(caterpillar(n));
    ASSERT_EQ(tree->nodes.size(), static_cast<size_t>(2 * n - 1));
    tree->buildLCAIndex();

    // Inner records come first, root n1 down to n(n-1) above s0 and s1.
    SpeciesNode* s0 = nodeNamed(*tree, "s0");
    SpeciesNode* s1 = nodeNamed(*tree, "s1");
    SpeciesNode* last = nodeNamed(*tree, leafName(n - 1));
    EXPECT_EQ(tree->lca(s0, s1), tree->nodes[n - 2]);
    EXPECT_EQ(tree->lca(s1, last), tree->root);
    EXPECT_EQ(tree->inorderDepth[0], static_cast<unsigned int>(n - 1));
    EXPECT_EQ(s0->inorderNo, 0u);
    EXPECT_EQ(tree->root->lastNo, static_cast<unsigned int>(2 * n - 2));

    std::string expected(n - 1, '(');
    expected += "s0";
    for (int i = 1; i < n; ++i) expected += ",s" + std::to_string(i) + ")n" + std::to_string(n - i);
    EXPECT_EQ(plainNewick(*tree), expected);
}

TEST(DeepTree, CaterpillarGeneTreeIsRerootedAndWritten)
{
    const int n = deepLeaves;
    auto tree = geneTree(caterpillar(n));
    ASSERT_EQ(tree->nodes.size(), static_cast<size_t>(2 * n - 1));
    GeneNode* s0 = nodeNamed(*tree, "s0");
    tree->reroot(s0);

    // The root now splits the edge above s0 and the caterpillar runs the
    // other way: (s0,(s1,(s2,...(s(n-2),s(n-1))m2...)m(n-1))m1, where the
    // inner node of record k is numbered m(k+1).
    std::string expected;
    for (int i = 0; i < n - 1; ++i) expected += "(s" + std::to_string(i) + ",";
    expected += leafName(n - 1);
    for (int k = 1; k <= n - 2; ++k) expected += ")m" + std::to_string(k + 1);
    expected += ")m1";
    EXPECT_EQ(numberedNewick(*tree), expected);
}

TEST(DeepTree, WholeRunOnADeepGeneTree)
{
    const std::string input = "((s0,s1),(s2,s3));\n" + caterpillar(deepLeaves, 4) + "\n";
    const RunResult result = runDtlrec({"-q", "--seed", "1"}, input);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

TEST(DeepTree, WholeRunOnADeepUnrootedGeneTree)
{
    const std::string input = "((s0,s1),(s2,s3));\n[&U]" + caterpillar(deepLeaves, 4) + "\n";
    const RunResult result = runDtlrec({"-q", "--seed", "1"}, input);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

TEST(DeepTree, WholeRunOnADeepSpeciesTree)
{
    const std::string input = caterpillar(deepLeaves) + "\n((s0,s1),s2);\n[&U]((s5,s0),(s9,s3));\n";
    const RunResult result = runDtlrec({"-q", "--seed", "1"}, input);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

// The contraction of weakly supported branches as trees are read: which
// branches go, for supports written as whole numbers, fractions, several
// values and none, and how the edge an unrooted tree's root lies on counts.
#include "tree/weak_branches.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "tree/TreeSet.h"
#include "tree/polytomies.h"

namespace {

// The tree with its contracted branches gone: every node with the children
// its resolution will choose among, in input order, and its support; leaves
// by name.
std::string contractedShape(GeneNode* node)
{
    if (node->isLeaf()) return node->name();
    std::string text;
    for (GeneNode* child : polytomyAt(node).children) {
        text.push_back(text.empty() ? '(' : ',');
        text.append(contractedShape(child));
    }
    return text.append(")").append(node->support);
}

struct Read {
    std::string shape;
    std::optional<int> collapsed;
    std::string warnings;
};

// The gene tree, read in the standard notation with branches below threshold
// contracted and the given polytomy limit.
Read readContracted(const std::string& gene, double threshold, int limit = 12)
{
    TreeSet trees;
    trees.grammar = NewickGrammar::Standard;
    trees.polytomies = {.optimal = true, .limit = limit, .collapseBelow = threshold};
    RandomSequence random(1);
    std::istringstream text("((A,B),((C,D),(E,F)));\n" + gene + "\n");
    Input in(text);
    testing::internal::CaptureStderr();
    trees.readTrees(in, random, nullptr);
    Read read;
    read.warnings = testing::internal::GetCapturedStderr();
    GeneTree& tree = *trees.geneTrees[0];
    read.shape = contractedShape(tree.root);
    read.collapsed = tree.collapsedBranches;
    return read;
}

TEST(WeakBranches, SupportNumbersAreTheFirstValueAsWritten)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {{"95", 95}, {"0.95", 0.95}, {"95/100", 95}, {"95.2/88", 95.2}, {".5", 0.5}, {"1e-3", 0.001}, {"7.", 7}};
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(supportNumber(text), value) << text;
}

TEST(WeakBranches, BranchesBelowTheThresholdAreContracted)
{
    const struct {
        const char *name, *gene;
        double threshold;
        const char* shape;
        std::optional<int> collapsed;
    } cases[] = {
        {"whole numbers", "[&R]((A,(B,C)40)95,(D,E)60);", 50, "((A,B,C)95,(D,E)60)", 1},
        {"fractions", "[&R]((A,(B,C)0.4)0.95,(D,E)0.6);", 0.5, "((A,B,C)0.95,(D,E)0.6)", 1},
        {"first of several values", "[&R]((A,(B,C)40/99)95/10,(D,E));", 50, "((A,B,C)95/10,(D,E))", 1},
        {"several branches", "[&R]((A,(B,C)10)20,(D,E)30);", 50, "(A,B,C,D,E)", 3},
        {"a support equal to the threshold stays", "[&R]((A,B)50,C);", 50, "((A,B)50,C)", 0},
        {"a branch without a support stays", "[&R]((A,(B,C))95,(D,E)20);", 50, "((A,(B,C))95,D,E)", 1},
        {"a polytomy's branch", "[&R]((A,B,C)30,D);", 50, "(A,B,C,D)", 1},
        {"a labelled node is no support", "[&R]((A,B)x,(C,D)20);", 50, "((A,B),C,D)", 1},
        // Rooted, each child of the root is a clade of its own.
        {"a rooted root's child", "[&R]((A,B)30,(C,D)90);", 50, "(A,B,(C,D)90)", 1},
        // Unrooted, the root's children lie on one edge, of their least support.
        {"the unrooted root's edge", "[&U]((A,B)30,(C,D)90);", 50, "(A,B,C,D)", 1},
        {"the unrooted root's edge, one support", "[&U]((A,B),(C,D)30);", 50, "(A,B,C,D)", 1},
        {"the unrooted root's edge kept", "[&U]((A,B)60,(C,D)90);", 50, "((A,B)60,(C,D)90)", 0},
        // Beside a leaf, the root's edge is the leaf's: no inner branch.
        {"beside a leaf", "[&U](A,(B,(C,D)30)20);", 50, "(A,(B,C,D)20)", 1},
        {"an unrooted root of three", "(A,(B,C)30,(D,E)90);", 50, "(A,(B,C,(D,E)90))", 1},
        {"an unrooted root of three, its first child", "((A,B)30,C,(D,E)90);", 50, "(A,B,C,(D,E)90)", 1},
        {"no inner branch", "(A,B);", 50, "(A,B)", 0},
    };
    for (const auto& [name, gene, threshold, shape, collapsed] : cases) {
        SCOPED_TRACE(std::string(name) + ": " + gene);
        const Read read = readContracted(gene, threshold);
        EXPECT_EQ(read.shape, shape);
        EXPECT_EQ(read.collapsed, collapsed);
        EXPECT_EQ(read.warnings.find("--collapse-below"), std::string::npos) << read.warnings;
    }
}

// Without any support value there is nothing to judge: the tree stays, with
// one warning, and its count is none.
TEST(WeakBranches, ATreeWithoutSupportsIsLeftWithAWarning)
{
    for (const char* gene : {"[&R]((A,(B,C)),(D,E));", "[&U]((A,B)x,(C,D)y);", "(A,(B,C),(D,E));"}) {
        SCOPED_TRACE(gene);
        const Read read = readContracted(gene, 50);
        EXPECT_EQ(read.collapsed, std::nullopt);
        EXPECT_EQ(read.warnings,
                  "WARNING: gene tree 1: no inner branch has a support value; --collapse-below leaves the tree as it "
                  "is\n");
    }
    EXPECT_EQ(readContracted("[&R]((A,(B,C)),(D,E));", 50).shape, "((A,(B,C)),(D,E))");
}

// A node that the contraction gives more children than the limit keeps its
// branches as the input has them, labels too, and they are not counted.
TEST(WeakBranches, ANodeOverTheLimitKeepsItsBranches)
{
    const Read read = readContracted("[&R](((A,B)30,(C,D)30)90,E);", 50, 3);
    EXPECT_EQ(read.shape, "(((A,B)30,(C,D)30)90,E)");
    EXPECT_EQ(read.collapsed, 0);
    EXPECT_EQ(read.warnings, "WARNING: gene tree 1: node of 4 children from leaf A to leaf D is resolved at random: "
                             "more than the polytomy limit of 3\n");
}

}  // namespace

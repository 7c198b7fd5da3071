// The optimal resolution of polytomies against an enumeration of every
// binary resolution, each reconciled alone, and the pass over clades
// against the reconciler on binary trees, where there is one split a clade.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reconcile/CladePass.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/Reconciler.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

// A gene tree with polytomies: a leaf's name, or children.
struct Shape {
    std::string leaf;
    std::vector<Shape> children;
};

std::string textOf(const Shape& shape)
{
    if (shape.children.empty()) return shape.leaf;
    std::string text;
    for (const Shape& child : shape.children) {
        text.push_back(text.empty() ? '(' : ',');
        text.append(textOf(child));
    }
    text.push_back(')');
    return text;
}

// Every rooted binary tree over the subtrees, each given by its own resolutions.
std::vector<std::string> binaryTreesOver(const std::vector<std::vector<std::string>>& parts)
{
    if (parts.size() == 1) return parts[0];
    std::vector<std::string> trees;
    const unsigned k = static_cast<unsigned>(parts.size());
    // The part holding the first subtree goes left, so each tree comes once.
    for (unsigned left = 1; left < (1u << k) - 1; left += 2) {
        std::vector<std::vector<std::string>> a, b;
        for (unsigned i = 0; i < k; ++i) ((left >> i) & 1 ? a : b).push_back(parts[i]);
        for (const std::string& l : binaryTreesOver(a))
            for (const std::string& r : binaryTreesOver(b)) trees.push_back("(" + l + "," + r + ")");
    }
    return trees;
}

std::vector<std::string> resolutionsOf(const Shape& shape)
{
    if (shape.children.empty()) return {shape.leaf};
    std::vector<std::vector<std::string>> parts;
    for (const Shape& child : shape.children) parts.push_back(resolutionsOf(child));
    return binaryTreesOver(parts);
}

// A tree of `children` subtrees at the root, each a leaf, a pair or, once,
// a polytomy of three; leaves name species of species at random, numbered
// so that names are unique.
Shape randomPolytomies(std::mt19937& rng, int children, const ModelTree& species)
{
    std::vector<std::string> speciesLeaves;
    for (int v = 0; v < species.size(); ++v)
        if (species.isLeaf(v)) speciesLeaves.push_back(species.names[v]);
    int number = 0;
    auto leaf = [&] {
        return Shape{speciesLeaves[rng() % speciesLeaves.size()] + "_" + std::to_string(++number), {}};
    };
    Shape root;
    bool nested = children > 4;
    for (int i = 0; i < children; ++i) {
        const unsigned kind = rng() % 3;
        if (kind == 0) root.children.push_back(leaf());
        else if (kind == 1 || nested) root.children.push_back(Shape{"", {leaf(), leaf()}});
        else {
            root.children.push_back(Shape{"", {leaf(), leaf(), leaf()}});
            nested = true;
        }
    }
    return root;
}

class PolytomyResolution : public EngineTest, public testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override
    {
        apply(GetParam().costs, 7);
        settings.leafMapping.prefixSeparator = '_';
    }
};

TEST_P(PolytomyResolution, OptimalCostIsTheCheapestResolution)
{
    std::mt19937 rng(2718);
    for (int round = 0; round < 12; ++round) {
        const ModelTree species = randomSpeciesTree(rng, 3 + static_cast<int>(rng() % 3), rng() % 2 == 0);
        const Shape gene = randomPolytomies(rng, 3 + round % 4, species);
        const std::string speciesText = species.newick(true) + "\n";
        SCOPED_TRACE(speciesText + textOf(gene) + ";");

        std::string every = speciesText;
        for (const std::string& tree : resolutionsOf(gene)) every += tree + ";\n";
        settings.polytomies.optimal = false;
        int cheapest = INT32_MAX;
        for (const ReportedTree& tree : parseReport(runEngine(every))) cheapest = std::min(cheapest, tree.cost);

        settings.polytomies.optimal = true;
        const std::vector<ReportedTree> optimal = parseReport(runEngine(speciesText + textOf(gene) + ";\n"));
        ASSERT_EQ(optimal.size(), 1u);
        EXPECT_EQ(optimal[0].cost, cheapest);
        // The tree reported is binary: an inner node fewer than its leaves.
        const std::string text = textOf(gene);
        EXPECT_EQ(std::count(optimal[0].geneNewick.begin(), optimal[0].geneNewick.end(), '('),
                  std::count(text.begin(), text.end(), '_') - 1);

        settings.polytomies.optimal = false;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            random.seed(seed);
            const std::vector<ReportedTree> drawn = parseReport(runEngine(speciesText + textOf(gene) + ";\n"));
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_GE(drawn[0].cost, optimal[0].cost);
        }
    }
}

// On a binary tree the pass over clades has one split a clade, and its
// cheapest cost is the reconciler's.
TEST_P(PolytomyResolution, CladesOfOneSplitCostWhatTheTreeDoes)
{
    std::mt19937 rng(31415);
    for (int round = 0; round < 20; ++round) {
        const ModelTree species = randomSpeciesTree(rng, 3 + static_cast<int>(rng() % 5), rng() % 2 == 0);
        const ModelTree gene = randomGeneTree(rng, 2 + static_cast<int>(rng() % 9), species);
        TreeSet trees;
        readInto(trees, species.newick(true) + "\n" + gene.newick(false) + "\n", random);
        RunSettings run = settings;
        run.leafMapping = {};
        trees.createLeafMapping(run.leafMapping);
        const PreparedSpecies prepared(*trees.speciesTree, run);
        CladePass pass(run, prepared, SIZE_MAX);
        Reconciler reconciler(run, prepared, SIZE_MAX);
        GeneTree& tree = *trees.geneTrees[0];
        const std::optional<long long> clades = pass.cheapestCost(tree, 1);
        ASSERT_TRUE(clades);
        RandomSequence sequence(5);
        EXPECT_EQ(*clades, reconciler.reconcile(tree, 1, sequence).cost) << gene.newick(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Costs, PolytomyResolution, testing::ValuesIn(kCostCases),
                         [](const testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A polytomy of more children than the limit keeps the resolution it was
// read with, with a warning that names it; one within the limit stays open.
TEST(PolytomyLimit, ALargerPolytomyKeepsItsRandomResolution)
{
    TreeSet trees;
    trees.polytomies = {true, 3};
    RandomSequence random(1);
    testing::internal::CaptureStderr();
    readInto(trees, "((A,B),C);\n((A,B,C,A),(B,C,A));\n", random);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("WARNING: gene tree 1: node of 4 children from leaf A to leaf A is resolved at random: "
                            "more than the polytomy limit of 3\n"),
              std::string::npos)
        << warnings;
    GeneTree& tree = *trees.geneTrees[0];
    const int made = static_cast<int>(std::count_if(tree.nodes.begin(), tree.nodes.end(),
                                                    [](const GeneNode* node) { return node->resolving; }));
    EXPECT_EQ(made, 1);  // the node made for the polytomy of three
}

}  // namespace

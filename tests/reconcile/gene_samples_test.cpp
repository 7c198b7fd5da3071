// The amalgamation of a sample of gene trees against an enumeration of
// every binary tree made of the sample's clades, each reconciled alone.
#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"
#include "reconcile/polytomy_shapes.h"

namespace {

// One nearest-neighbour interchange at a random inner edge: a child of an
// inner node below the root trades places with that node's sibling.
void interchange(std::mt19937& rng, Shape& root)
{
    std::vector<Shape*> parents;  // inner nodes with an inner child
    std::function<void(Shape&)> walk = [&](Shape& node) {
        if (node.children.empty()) return;
        if (node.children[0].children.size() || node.children[1].children.size()) parents.push_back(&node);
        walk(node.children[0]);
        walk(node.children[1]);
    };
    walk(root);
    if (parents.empty()) return;
    Shape& parent = *parents[rng() % parents.size()];
    const bool leftInner = parent.children[0].children.size() && (parent.children[1].children.empty() || rng() % 2);
    Shape& inner = parent.children[leftInner ? 0 : 1];
    Shape& sibling = parent.children[leftInner ? 1 : 0];
    std::swap(inner.children[rng() % 2 ? 0 : 1], sibling);
}

class GeneSamples : public EngineTest, public testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override
    {
        apply(GetParam().costs, 11);
        settings.leafMapping.prefixSeparator = '_';
    }

    // The reconciliation of the sample amalgamated.
    ReportedTree amalgamated(const std::string& species, const std::string& sample)
    {
        RunSettings run = settings;
        run.amalgamate = true;
        TreeSet trees;
        trees.amalgamate = true;
        std::istringstream sampleText(sample);
        Input sampleInput(sampleText);
        trees.geneSamples = &sampleInput;
        trees.geneSamplesName = "sample";
        readInto(trees, species, random);
        const std::vector<ReportedTree> reported = parseReport(reportOf(trees, run, random));
        EXPECT_EQ(reported.size(), 1u);
        return reported.empty() ? ReportedTree{} : reported[0];
    }

    // Samples of 2 to 20 trees of 3 to 8 leaves, each a random tree a few
    // interchanges away from the first.
    void checkSamples(bool unrooted, unsigned seed)
    {
        std::mt19937 rng(seed);
        for (int round = 0; round < 10; ++round) {
            const ModelTree species = randomSpeciesTree(rng, 3 + static_cast<int>(rng() % 4), rng() % 2 == 0);
            std::vector<std::string> leaves;
            std::vector<std::string> speciesLeaves;
            for (int v = 0; v < species.size(); ++v)
                if (species.isLeaf(v)) speciesLeaves.push_back(species.names[v]);
            const int leafCount = 3 + static_cast<int>(rng() % 6);
            for (int i = 0; i < leafCount; ++i)
                leaves.push_back(speciesLeaves[rng() % speciesLeaves.size()] + "_" + std::to_string(i + 1));
            const LeafSet all(leaves.begin(), leaves.end());
            const Shape base = randomBinaryTree(rng, leaves);
            const int treeCount = 2 + static_cast<int>(rng() % 19);
            std::string sample;
            std::set<LeafSet> clades;
            for (int t = 0; t < treeCount; ++t) {
                Shape tree = base;
                for (unsigned k = rng() % 4; k > 0; --k) interchange(rng, tree);
                sample += (unrooted ? "[&U]" : "") + textOf(tree) + ";\n";
                addCladesOf(tree, all, unrooted, clades);
            }
            const std::string speciesText = species.newick(true) + "\n";
            SCOPED_TRACE(speciesText + sample);
            std::string alone = speciesText;
            for (const Shape& tree : binaryTreesOfClades(all, clades)) alone += textOf(tree) + ";\n";
            int cheapest = INT_MAX;
            for (const ReportedTree& tree : parseReport(runEngine(alone))) cheapest = std::min(cheapest, tree.cost);
            const ReportedTree result = amalgamated(speciesText, sample);
            EXPECT_EQ(result.cost, cheapest);
            // Every tree of the sample alone costs as much or more.
            for (const ReportedTree& tree : parseReport(runEngine(speciesText + sample)))
                EXPECT_GE(tree.cost, result.cost);
        }
    }
};

TEST_P(GeneSamples, RootedAmalgamationIsTheCheapestTreeOfTheSampleClades) { checkSamples(false, 4242); }

// Unrooted, the clades are both sides of every edge: every rooting of every
// tree made of them is weighed.
TEST_P(GeneSamples, UnrootedAmalgamationIsTheCheapestRootedTreeOfTheSampleClades) { checkSamples(true, 2424); }

INSTANTIATE_TEST_SUITE_P(Costs, GeneSamples, testing::ValuesIn(kCostCases),
                         [](const testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

}  // namespace

// The amalgamation of a sample of gene trees against an enumeration of
// every binary tree made of the sample's clades, each reconciled alone.
#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

// A rooted binary gene tree: a leaf's name, or two children.
struct Node {
    std::string leaf;
    std::unique_ptr<Node> left, right;
};

std::string textOf(const Node& node)
{
    if (node.leaf.size()) return node.leaf;
    return "(" + textOf(*node.left) + "," + textOf(*node.right) + ")";
}

std::unique_ptr<Node> copyOf(const Node& node)
{
    auto copy = std::make_unique<Node>();
    copy->leaf = node.leaf;
    if (node.left) copy->left = copyOf(*node.left), copy->right = copyOf(*node.right);
    return copy;
}

// A random binary tree over the leaves, joining two subtrees drawn at random until one is left.
std::unique_ptr<Node> randomTree(std::mt19937& rng, const std::vector<std::string>& leaves)
{
    std::vector<std::unique_ptr<Node>> parts;
    for (const std::string& leaf : leaves) parts.push_back(std::make_unique<Node>(Node{leaf, nullptr, nullptr}));
    while (parts.size() > 1) {
        const size_t a = rng() % parts.size();
        std::swap(parts[a], parts.back());
        auto left = std::move(parts.back());
        parts.pop_back();
        const size_t b = rng() % parts.size();
        auto joined = std::make_unique<Node>();
        joined->left = std::move(left);
        joined->right = std::move(parts[b]);
        parts[b] = std::move(joined);
    }
    return std::move(parts[0]);
}

// One nearest-neighbour interchange at a random inner edge: a child of an
// inner node below the root trades places with that node's sibling.
void interchange(std::mt19937& rng, Node& root)
{
    std::vector<Node*> parents;  // inner nodes with an inner child
    std::function<void(Node&)> walk = [&](Node& node) {
        if (node.leaf.size()) return;
        if (node.left->leaf.empty() || node.right->leaf.empty()) parents.push_back(&node);
        walk(*node.left);
        walk(*node.right);
    };
    walk(root);
    if (parents.empty()) return;
    Node& parent = *parents[rng() % parents.size()];
    const bool leftInner = parent.left->leaf.empty() && (parent.right->leaf.size() || rng() % 2);
    std::unique_ptr<Node>& inner = leftInner ? parent.left : parent.right;
    std::unique_ptr<Node>& sibling = leftInner ? parent.right : parent.left;
    std::swap(rng() % 2 ? inner->left : inner->right, sibling);
}

using Clade = std::set<std::string>;

Clade leavesOf(const Node& node)
{
    if (node.leaf.size()) return {node.leaf};
    Clade clade = leavesOf(*node.left);
    clade.merge(leavesOf(*node.right));
    return clade;
}

// The clades of a tree: every subtree; unrooted, also the other side of every edge.
void addClades(const Node& node, const Clade& all, bool unrooted, std::set<Clade>& clades)
{
    const Clade below = leavesOf(node);
    clades.insert(below);
    if (unrooted) {
        Clade other;
        std::set_difference(all.begin(), all.end(), below.begin(), below.end(), std::inserter(other, other.end()));
        if (!other.empty()) clades.insert(other);
    }
    if (node.left) addClades(*node.left, all, unrooted, clades), addClades(*node.right, all, unrooted, clades);
}

// Every rooted binary tree over clade whose clades are all in clades, as texts.
std::vector<std::string> treesOver(const Clade& clade, const std::set<Clade>& clades,
                                   std::map<Clade, std::vector<std::string>>& known)
{
    if (clade.size() == 1) return {*clade.begin()};
    if (auto found = known.find(clade); found != known.end()) return found->second;
    std::vector<std::string> trees;
    for (const Clade& part : clades) {
        // The part with the clade's first leaf, so that each tree comes once.
        if (part.size() >= clade.size() || !part.count(*clade.begin()) ||
            !std::includes(clade.begin(), clade.end(), part.begin(), part.end()))
            continue;
        Clade rest;
        std::set_difference(clade.begin(), clade.end(), part.begin(), part.end(), std::inserter(rest, rest.end()));
        if (!clades.count(rest)) continue;
        for (const std::string& l : treesOver(part, clades, known))
            for (const std::string& r : treesOver(rest, clades, known)) trees.push_back("(" + l + "," + r + ")");
    }
    return known[clade] = trees;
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
            const Clade all(leaves.begin(), leaves.end());
            const std::unique_ptr<Node> base = randomTree(rng, leaves);
            const int treeCount = 2 + static_cast<int>(rng() % 19);
            std::string sample;
            std::set<Clade> clades;
            for (int t = 0; t < treeCount; ++t) {
                std::unique_ptr<Node> tree = copyOf(*base);
                for (unsigned k = rng() % 4; k > 0; --k) interchange(rng, *tree);
                sample += (unrooted ? "[&U]" : "") + textOf(*tree) + ";\n";
                addClades(*tree, all, unrooted, clades);
            }
            const std::string speciesText = species.newick(true) + "\n";
            SCOPED_TRACE(speciesText + sample);
            std::map<Clade, std::vector<std::string>> known;
            const std::vector<std::string> every = treesOver(all, clades, known);
            std::string alone = speciesText;
            for (const std::string& tree : every) alone += tree + ";\n";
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

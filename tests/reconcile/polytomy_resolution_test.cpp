// The optimal resolution of polytomies against an enumeration of every
// binary resolution, each reconciled alone, and the pass over clades
// against the reconciler on binary trees, where there is one split a clade.
#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reconcile/CladePass.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/Reconciler.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"
#include "reconcile/polytomy_shapes.h"

namespace {

// The rooted binary tree as an unrooted one: its nodes' neighbours, the
// root's two children joined.
struct Unrooted {
    std::vector<std::string> names;
    std::vector<std::vector<int>> neighbours;

    int add(const Shape& shape)
    {
        const int node = static_cast<int>(names.size());
        names.push_back(shape.leaf);
        neighbours.emplace_back();
        for (const Shape& child : shape.children) join(node, add(child));
        return node;
    }
    void join(int a, int b)
    {
        neighbours[static_cast<size_t>(a)].push_back(b);
        neighbours[static_cast<size_t>(b)].push_back(a);
    }
    // The side of edge (from, node) that holds node, its children in sorted
    // order so that one rooted tree has one text.
    std::string side(int node, int from) const
    {
        std::vector<std::string> parts;
        for (int next : neighbours[static_cast<size_t>(node)])
            if (next != from) parts.push_back(side(next, node));
        if (parts.empty()) return names[static_cast<size_t>(node)];
        std::sort(parts.begin(), parts.end());
        return "(" + parts[0] + "," + parts[1] + ")";
    }
};

// Every rooting of a rooted binary tree: one rooted tree per edge.
std::set<std::string> rootingsOf(const Shape& binary)
{
    Unrooted tree;
    tree.names.push_back("");
    tree.neighbours.emplace_back();
    tree.join(tree.add(binary.children[0]), tree.add(binary.children[1]));
    std::set<std::string> rootings;
    for (int a = 1; a < static_cast<int>(tree.names.size()); ++a)
        for (int b : tree.neighbours[static_cast<size_t>(a)])
            if (a < b) rootings.insert("(" + std::min(tree.side(a, b), tree.side(b, a)) + "," +
                                       std::max(tree.side(a, b), tree.side(b, a)) + ")");
    return rootings;
}

class PolytomyResolution : public EngineTest, public testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override
    {
        apply(GetParam().costs, 7);
        settings.leafMapping.prefixSeparator = '_';
    }

    // The least cost of the trees of input, each reconciled alone.
    int cheapestAlone(const std::string& input)
    {
        settings.polytomies.optimal = false;
        int cheapest = INT32_MAX;
        for (const ReportedTree& tree : parseReport(runEngine(input))) cheapest = std::min(cheapest, tree.cost);
        return cheapest;
    }

    // The report of input read in the standard notation, by the settings'
    // rule of polytomies.
    std::string runStandard(const std::string& input)
    {
        TreeSet trees;
        trees.grammar = NewickGrammar::Standard;
        trees.polytomies = settings.polytomies;
        readInto(trees, input, random);
        return reportOf(trees, settings, random);
    }

    // The one tree of input under the optimal rule, which costs cheapest,
    // into tree; resolved at random under four seeds, it never costs less.
    void checkOptimal(const std::string& input, int cheapest, ReportedTree& tree)
    {
        settings.polytomies.optimal = true;
        const std::vector<ReportedTree> optimal = parseReport(runEngine(input));
        ASSERT_EQ(optimal.size(), 1u);
        EXPECT_EQ(optimal[0].cost, cheapest);
        tree = optimal[0];
        settings.polytomies.optimal = false;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            random.seed(seed);
            const std::vector<ReportedTree> drawn = parseReport(runEngine(input));
            ASSERT_EQ(drawn.size(), 1u) << "seed " << seed;
            EXPECT_GE(drawn[0].cost, optimal[0].cost) << "seed " << seed;
        }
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
        for (const Shape& tree : resolutionsOf(gene)) every += textOf(tree) + ";\n";
        ReportedTree optimal;
        checkOptimal(speciesText + textOf(gene) + ";\n", cheapestAlone(every), optimal);
        // The tree reported is binary: an inner node fewer than its leaves.
        const std::string text = textOf(gene);
        EXPECT_EQ(std::count(optimal.geneNewick.begin(), optimal.geneNewick.end(), '('),
                  std::count(text.begin(), text.end(), '_') - 1);
    }
}

// The gene leaves of a tree's text, sorted: names with the separator.
std::vector<std::string> leafNames(const std::string& text)
{
    std::vector<std::string> names;
    std::string name;
    for (const char c : text + ";") {
        if (c != '(' && c != ')' && c != ',' && c != ';') {
            name.push_back(c);
            continue;
        }
        if (name.find('_') != std::string::npos) names.push_back(name);
        name.clear();
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An unrooted tree of 2 to 5 subtrees at the root, each a leaf, a pair or
// a polytomy of three or four leaves; a root of two has one such polytomy.
Shape randomUnrootedPolytomies(std::mt19937& rng, int children, const ModelTree& species)
{
    GeneLeaves names(species);
    auto leaves = [&](int count) {
        Shape shape;
        for (int i = 0; i < count; ++i) shape.children.push_back(names.next(rng));
        return count == 1 ? shape.children[0] : shape;
    };
    Shape root;
    int polytomies = children == 2 ? 1 : children <= 3 ? 2 : 1;
    for (int i = 0; i < children; ++i) {
        const bool polytomy = polytomies > 0 && (children == 2 ? i == 0 : rng() % 2 == 0);
        if (polytomy) --polytomies;
        root.children.push_back(leaves(polytomy ? 3 + static_cast<int>(rng() % 2) : 1 + static_cast<int>(rng() % 2)));
    }
    return root;
}

// Unrooted, the optimum is over every resolution and every rooting at once:
// the cheapest of every rooting of every binary resolution, each reconciled
// alone as a rooted tree, and never above a random resolution's cheapest rooting.
TEST_P(PolytomyResolution, UnrootedOptimumIsTheCheapestRootedResolution)
{
    std::mt19937 rng(1618);
    for (int round = 0; round < 20; ++round) {
        const ModelTree species = randomSpeciesTree(rng, 3 + static_cast<int>(rng() % 3), rng() % 2 == 0);
        const Shape gene = randomUnrootedPolytomies(rng, 2 + round % 4, species);
        const std::string speciesText = species.newick(true) + "\n";
        const std::string unrooted = "[&U]" + textOf(gene) + ";\n";
        SCOPED_TRACE(speciesText + unrooted);

        std::set<std::string> rooted;
        for (const Shape& tree : resolutionsOf(gene)) rooted.merge(rootingsOf(tree));
        std::string every = speciesText;
        for (const std::string& tree : rooted) every += tree + ";\n";
        ReportedTree optimal;
        checkOptimal(speciesText + unrooted, cheapestAlone(every), optimal);
        // The tree reported is binary, with every leaf once.
        EXPECT_EQ(std::count(optimal.geneNewick.begin(), optimal.geneNewick.end(), '('),
                  std::count(unrooted.begin(), unrooted.end(), '_') - 1);
        EXPECT_EQ(leafNames(optimal.geneNewick), leafNames(unrooted));
    }
}

// An unrooted tree whose only node of more than two children is a root of
// three has no polytomy once unrooted: both rules give the same bytes.
TEST_P(PolytomyResolution, UnrootedRootOfThreeIsNoPolytomy)
{
    for (const char* gene : {"[&U](A_1,(B_1,C_1),D_1);", "[&U]((A_1,B_2),(C_1,A_2),(B_1,(C_2,D_1)));",
                             "[&U](A_1,B_1,C_1);"}) {
        const std::string input = std::string("((A,B),(C,D));\n") + gene + "\n";
        for (unsigned seed = 1; seed <= 3; ++seed) {
            random.seed(seed);
            settings.polytomies.optimal = false;
            const std::string drawn = runEngine(input);
            random.seed(seed);
            settings.polytomies.optimal = true;
            EXPECT_EQ(runEngine(input), drawn) << gene << " seed " << seed;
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
        OneTree read(species.newick(true) + "\n" + gene.newick(false) + "\n", settings, random);
        CladePass pass(read.settings, *read.species, SIZE_MAX);
        Reconciler reconciler(read.settings, *read.species, SIZE_MAX);
        GeneTree& tree = read.tree();
        const std::optional<long long> clades = pass.cheapestCost(tree, 1);
        ASSERT_TRUE(clades);
        RandomSequence sequence(5);
        EXPECT_EQ(*clades, reconciler.reconcile(tree, 1, sequence).cost) << gene.newick(false);
    }
}

// A binary gene tree whose inner nodes carry support values, written as whole
// numbers or fractions, alone or first of two, or not at all.
struct Supported {
    std::string leaf;
    int percent = -1;  // the support in hundredths; -1 for none
    std::vector<Supported> children;

    bool inner() const { return !children.empty(); }
    bool weak() const { return percent >= 0 && percent < 50; }
};

Supported randomSupported(std::mt19937& rng, int leaves, GeneLeaves& names)
{
    if (leaves == 1) return Supported{names.next(rng).leaf, -1, {}};
    const int left = 1 + static_cast<int>(rng() % static_cast<unsigned>(leaves - 1));
    Supported node{"", rng() % 4 == 0 ? -1 : static_cast<int>(rng() % 101), {}};
    node.children.push_back(randomSupported(rng, left, names));
    node.children.push_back(randomSupported(rng, leaves - left, names));
    return node;
}

// As the standard notation writes it: supports in hundredths as whole
// numbers, or as fractions; some followed by a second value.
std::string supportedText(const Supported& node, bool fractions, std::mt19937& rng, bool top = true)
{
    if (!node.inner()) return node.leaf;
    std::string text = "(";
    text.append(supportedText(node.children[0], fractions, rng, false)).append(",");
    text.append(supportedText(node.children[1], fractions, rng, false)).append(")");
    if (top || node.percent < 0) return text;
    if (!fractions) text += std::to_string(node.percent);
    else if (node.percent == 100) text += "1";
    else text.append(node.percent < 10 ? "0.0" : "0.").append(std::to_string(node.percent));
    if (rng() % 3 == 0) text += fractions ? "/0.7" : "/70";
    return text;
}

// The subtrees a node hands its parent once the branches below 50 hundredths
// are contracted: its own, or those of its children when its branch goes.
std::vector<Shape> contractedParts(const Supported& node, bool ownBranchGoes)
{
    if (!node.inner()) return {Shape{node.leaf, {}}};
    Shape own;
    for (const Supported& child : node.children)
        for (Shape& part : contractedParts(child, child.weak())) own.children.push_back(std::move(part));
    if (ownBranchGoes) return own.children;
    return {own};
}

// The tree contracted: rooted, each child of the root a clade of its own;
// unrooted, the two children of the root one edge, which goes when both are
// inner and the least support written on it is weak.
Shape contracted(const Supported& tree, bool rooted)
{
    const Supported &a = tree.children[0], &b = tree.children[1];
    int least = std::min(a.percent < 0 ? 101 : a.percent, b.percent < 0 ? 101 : b.percent);
    const bool rootEdgeGoes = a.inner() && b.inner() && least < 50;
    Shape root;
    for (const Supported& child : tree.children)
        for (Shape& part : contractedParts(child, rooted ? child.weak() : rootEdgeGoes))
            root.children.push_back(std::move(part));
    return root;
}

// Contracting the weak branches and resolving the polytomies they open
// costs the least of every binary resolution of the contracted tree (and,
// unrooted, of every rooting of them), each reconciled alone; never more
// than the tree as given, which is one of them.
TEST_P(PolytomyResolution, ContractedTreeCostsItsCheapestResolution)
{
    std::mt19937 rng(4669);
    int opened = 0;  // rounds whose contraction opens a polytomy
    for (int round = 0; round < 24; ++round) {
        // Without lengths: the standard notation refuses the negative ones the model draws.
        const ModelTree species = randomSpeciesTree(rng, 3 + static_cast<int>(rng() % 3), false);
        GeneLeaves names(species);
        const Supported gene = randomSupported(rng, 4 + static_cast<int>(rng() % 3), names);
        const bool rooted = round % 2 == 0, fractions = round % 4 < 2;
        const std::string speciesText = species.newick(true) + "\n";
        const std::string geneText = (rooted ? "[&R]" : "[&U]") + supportedText(gene, fractions, rng) + ";\n";
        SCOPED_TRACE(speciesText + geneText);

        const Shape shape = contracted(gene, rooted);
        std::set<std::string> every;
        const std::vector<Shape> resolutions = resolutionsOf(shape);
        opened += resolutions.size() > 1;
        for (const Shape& tree : resolutions) {
            if (rooted) every.insert(textOf(tree));
            else every.merge(rootingsOf(tree));
        }
        std::string all = speciesText;
        for (const std::string& tree : every) all += tree + ";\n";
        const int cheapest = cheapestAlone(all);

        settings.polytomies.optimal = true;
        const std::vector<ReportedTree> asGiven = parseReport(runStandard(speciesText + geneText));
        settings.polytomies.collapseBelow = fractions ? 0.5 : 50;
        const std::vector<ReportedTree> collapsed = parseReport(runStandard(speciesText + geneText));
        settings.polytomies.collapseBelow.reset();
        ASSERT_EQ(collapsed.size(), 1u);
        ASSERT_EQ(asGiven.size(), 1u);
        EXPECT_EQ(collapsed[0].cost, cheapest);
        EXPECT_LE(collapsed[0].cost, asGiven[0].cost);
        // The tree reported is binary, with every leaf once.
        EXPECT_EQ(leafNames(collapsed[0].geneNewick), leafNames(geneText));
        EXPECT_EQ(std::count(collapsed[0].geneNewick.begin(), collapsed[0].geneNewick.end(), '('),
                  std::count(geneText.begin(), geneText.end(), '_') - 1);
    }
    EXPECT_GE(opened, 12);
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

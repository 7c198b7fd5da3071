// The optimal reconciliations of a gene tree with polytomies, over every
// binary resolution at once, against an enumeration: every resolution, each
// with every optimal reconciliation of it, collected by the clades of their
// nodes. And a binary tree explored over its clades against its own space.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "base/traversal.h"
#include "output/orthology.h"
#include "reconcile/CladePass.h"
#include "reconcile/Run.h"
#include "reconcile/in_process.h"
#include "reconcile/mapping_enumeration.h"
#include "reconcile/polytomy_shapes.h"

namespace {

using Leaves = std::set<std::string>;  // a clade by the names of its leaves
// A clade's event: kind, species node and recipient ("" unless a transfer), by name.
using CladeEvent = std::tuple<Leaves, int, std::string, std::string>;
using Reconciliation = std::set<CladeEvent>;  // the events of its tree's inner nodes

// A binary shape as the model's tree, leaves named by their species, with
// the clade of every node.
struct ModelShape {
    ModelTree tree;
    std::vector<Leaves> clades;
};

int addShape(ModelShape& model, const Shape& shape, int parent)
{
    ModelTree& tree = model.tree;
    const int v = tree.size();
    tree.parent.push_back(parent);
    tree.child0.push_back(-1);
    tree.child1.push_back(-1);
    tree.names.push_back(shape.leaf.substr(0, shape.leaf.find('_')));
    tree.length.push_back(0);
    model.clades.push_back(shape.children.empty() ? Leaves{shape.leaf} : Leaves{});
    if (parent >= 0) (tree.child0[parent] < 0 ? tree.child0[parent] : tree.child1[parent]) = v;
    for (const Shape& child : shape.children) {
        const int c = addShape(model, child, v);
        model.clades[v].insert(model.clades[c].begin(), model.clades[c].end());
    }
    return v;
}

struct EnumeratedResolutions {
    int cost = DtlModel::Impossible;
    std::set<Reconciliation> optimal;  // of every resolution
    std::map<CladeEvent, mpz_class> events;
    mpz_class bestScore = 0;  // the largest sum of event counts of an optimal reconciliation
};

// Every optimal reconciliation of every binary tree of trees: of each
// optimal mapping, every choice of one cheapest event at each inner node.
EnumeratedResolutions enumerateOptimal(const DtlModel& model, const std::vector<Shape>& trees)
{
    std::vector<ModelShape> shapes;
    for (const Shape& binary : trees) addShape(shapes.emplace_back(), binary, -1);
    EnumeratedResolutions space;
    for (const ModelShape& shape : shapes)
        forEachMapping(model, shape.tree, [&](int total, const std::vector<int>&, const std::vector<int>&,
                                              const EventChoices&) { space.cost = std::min(space.cost, total); });
    const std::vector<std::string>& name = model.species.names;
    for (const ModelShape& shape : shapes)
        forEachMapping(model, shape.tree, [&](int total, const std::vector<int>& mapping, const std::vector<int>& inner,
                                              const EventChoices& choices) {
            if (total != space.cost) return;
            std::vector<size_t> digit(inner.size(), 0);
            while (true) {
                Reconciliation reconciliation;
                for (size_t i = 0; i < inner.size(); ++i) {
                    const auto [kind, r] = choices[i][digit[i]];
                    reconciliation.insert({shape.clades[inner[i]], kind, name[mapping[inner[i]]], r < 0 ? "" : name[r]});
                }
                EXPECT_TRUE(space.optimal.insert(reconciliation).second) << "a reconciliation enumerated twice";
                size_t i = 0;
                while (i < digit.size() && ++digit[i] == choices[i].size()) digit[i++] = 0;
                if (i == digit.size()) break;
            }
        });
    for (const Reconciliation& reconciliation : space.optimal)
        for (const CladeEvent& event : reconciliation) ++space.events[event];
    for (const Reconciliation& reconciliation : space.optimal) {
        mpz_class score = 0;
        for (const CladeEvent& event : reconciliation) score += space.events[event];
        space.bestScore = std::max(space.bestScore, score);
    }
    return space;
}

Leaves leavesBelow(GeneNode* node)
{
    Leaves leaves;
    forEachPreOrder(node, [&](GeneNode* v) {
        if (v->isLeaf()) leaves.insert(v->name());
    });
    return leaves;
}

// The clade a row is written for: a node of the tree, or one named by the
// labels of the children it unites ("m" and the idx + 1 of an inner node).
Leaves cladeOf(const GeneTree& tree, GeneNode* gene)
{
    if (gene->idx >= 0) return leavesBelow(gene);
    Leaves leaves;
    const std::string& name = gene->name();
    for (size_t at = 0; at <= name.size();) {
        const size_t end = std::min(name.find('+', at), name.size());
        const std::string label = name.substr(at, end - at);
        if (label[0] == 'm') leaves.merge(leavesBelow(tree.nodes[std::stoul(label.substr(1)) - 1]));
        else leaves.insert(label);
        at = end + 1;
    }
    return leaves;
}

class CladeSpace : public EngineTest, public testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override
    {
        settings.leafMapping.prefixSeparator = '_';
        settings.polytomies.optimal = true;
        settings.space.supports = settings.space.median = true;
        settings.space.samples = 4;
    }

    // The one tree of input reconciled in the process, kept with its tree;
    // with a sample, input is the species tree and the sample the gene tree.
    const TreeReconciliation& reconcile(const std::string& input, const std::string& sample = "")
    {
        keeper = Keeper{};
        trees = std::make_unique<TreeSet>();
        trees->polytomies = settings.polytomies;
        std::istringstream sampleText(sample);
        Input sampleInput(sampleText);
        settings.amalgamate = trees->amalgamate = !sample.empty();
        if (!sample.empty()) {
            trees->geneSamples = &sampleInput;
            trees->geneSamplesName = "sample";
        }
        readInto(*trees, input, random);
        ::Run run(settings, *trees, random, keeper, nullptr);
        run.reconcileAll();
        EXPECT_EQ(keeper.trees.size(), 1u);
        return keeper.trees.at(0);
    }

    std::string speciesName(int idx) const { return idx < 0 ? "" : keeper.species->nodes[idx]->name(); }

    Reconciliation eventsOf(const TreeReconciliation& tree, const std::vector<ReconciledNode>& nodes) const
    {
        Reconciliation events;
        for (const ReconciledNode& node : nodes)
            if (node.event != LeafEvent)
                events.insert({cladeOf(*tree.tree, node.gene), node.event, speciesName(node.species),
                               speciesName(node.recipient)});
        return events;
    }

    // The space explored for tree is the enumerated one: its count, every
    // clade's event supports, the median's score and the samples' membership.
    void checkSpace(const TreeReconciliation& tree, const EnumeratedResolutions& expected)
    {
        ASSERT_EQ(tree.cost, expected.cost);
        ASSERT_TRUE(tree.space);
        const ReconciliationSpace& space = *tree.space;
        EXPECT_EQ(space.count, mpz_class(expected.optimal.size()).get_str());

        // A clade is written for the report's node that holds it, if any.
        std::set<Leaves> reported;
        for (const ReconciledNode& node : tree.nodes) reported.insert(leavesBelow(node.gene));
        std::map<CladeEvent, mpz_class> supports;
        for (const EventSupport& e : space.supports) {
            const CladeEvent key{cladeOf(*tree.tree, e.gene), e.kind, speciesName(e.species), speciesName(e.recipient)};
            EXPECT_EQ(e.gene->idx < 0, !reported.count(std::get<0>(key))) << e.gene->name();
            EXPECT_TRUE(supports.emplace(key, mpz_class(e.count)).second) << "an event listed twice";
            EXPECT_EQ(e.support, mpq_class(mpz_class(e.count), mpz_class(expected.optimal.size())).get_d());
        }
        EXPECT_EQ(supports, expected.events);

        // The report's reconciliation, the median and the samples are optimal ones.
        EXPECT_TRUE(expected.optimal.count(eventsOf(tree, tree.nodes)));
        const Reconciliation median = eventsOf(tree, space.median);
        ASSERT_TRUE(expected.optimal.count(median));
        mpz_class score = 0;
        for (const CladeEvent& event : median) score += expected.events.at(event);
        EXPECT_EQ(score, expected.bestScore);
        // Their rows' outer leaves are the first and last of the clade in the report's tree.
        std::vector<std::string> leafOrder;
        for (const ReconciledNode& node : tree.nodes)
            if (node.event == LeafEvent) leafOrder.push_back(node.gene->name());
        for (const std::vector<ReconciledNode>& sample : space.samples) {
            EXPECT_TRUE(expected.optimal.count(eventsOf(tree, sample)));
            for (const ReconciledNode& node : sample) {
                const Leaves clade = cladeOf(*tree.tree, node.gene);
                std::vector<std::string> inOrder;
                for (const std::string& leaf : leafOrder)
                    if (clade.count(leaf)) inOrder.push_back(leaf);
                EXPECT_EQ(node.gene->leftLeaf->name(), inOrder.front());
                EXPECT_EQ(node.gene->rightLeaf->name(), inOrder.back());
            }
        }

        // The supports of the relations of gene pairs: the share of the
        // reconciliations whose tree holds the node's clade with its kind of event.
        const std::vector<double> shares = eventKindShares(tree);
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            if (tree.nodes[i].event == LeafEvent) continue;
            mpz_class held = 0;
            for (const auto& [event, count] : expected.events)
                if (std::get<0>(event) == leavesBelow(tree.nodes[i].gene) && std::get<1>(event) == tree.nodes[i].event)
                    held += count;
            EXPECT_EQ(shares[i], mpq_class(held, mpz_class(expected.optimal.size())).get_d());
        }
    }

    Keeper keeper;
    std::unique_ptr<TreeSet> trees;
};

TEST_P(CladeSpace, CountsSupportsMedianAndSamplesAreThoseOfEveryResolution)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 12; ++round) {
        const ModelTree species = randomSpeciesTree(rng, 2 + static_cast<int>(rng() % 2), rng() % 2 == 0);
        const Shape gene = randomPolytomies(rng, 3 + (round % 3 == 2), species);
        const std::string input = species.newick(true) + "\n" + textOf(gene) + ";\n";
        SCOPED_TRACE(input);
        apply(GetParam().costs, 1 + static_cast<unsigned>(round));
        const DtlModel model(species, GetParam().costs);
        const EnumeratedResolutions expected = enumerateOptimal(model, resolutionsOf(gene));
        checkSpace(reconcile(input), expected);
        if (HasFailure()) return;
    }
}

// A sample of 2 to 6 trees of up to 6 leaves, each the first or a random
// tree: the space is every binary tree made of the sample's clades (of both
// sides of every edge, unrooted: so every rooting), times every optimal
// reconciliation of it.
TEST_P(CladeSpace, CountsSupportsMedianAndSamplesOfASampleAreThoseOfEveryTreeOfItsClades)
{
    std::mt19937 rng(3141);
    for (int round = 0; round < 16; ++round) {
        const bool unrooted = round % 2 == 1;
        const ModelTree species = randomSpeciesTree(rng, 2 + static_cast<int>(rng() % 2), rng() % 2 == 0);
        GeneLeaves names(species);
        std::vector<std::string> leaves;
        for (int n = 3 + static_cast<int>(rng() % 4); n > 0; --n) leaves.push_back(names.next(rng).leaf);
        const LeafSet all(leaves.begin(), leaves.end());
        const Shape first = randomBinaryTree(rng, leaves);
        std::string sample;
        std::set<LeafSet> clades;
        const int count = 2 + static_cast<int>(rng() % 5);
        for (int t = 0; t < count; ++t) {
            const Shape tree = t == 0 || rng() % 3 == 0 ? first : randomBinaryTree(rng, leaves);
            sample += (unrooted ? "[&U]" : "") + textOf(tree) + ";\n";
            addCladesOf(tree, all, unrooted, clades);
        }
        // An unrooted sample that is its first tree is that tree alone, whose
        // optimal reconciliations are those of the tree as the report roots it.
        std::set<LeafSet> firstClades;
        addCladesOf(first, all, unrooted, firstClades);
        if (unrooted && clades == firstClades) continue;
        const std::string speciesText = species.newick(true) + "\n";
        SCOPED_TRACE(speciesText + sample);
        apply(GetParam().costs, 1 + static_cast<unsigned>(round));
        const DtlModel model(species, GetParam().costs);
        const EnumeratedResolutions expected = enumerateOptimal(model, binaryTreesOfClades(all, clades));
        checkSpace(reconcile(speciesText, sample), expected);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(CostSettings, CladeSpace, testing::ValuesIn(spaceCostCases()),
                         [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

// Uniformity over the trees too: (A_1,A_2,A_3) on one species has 3
// resolutions of 2 duplications each, one optimal reconciliation apiece.
// Each is drawn about a third of the time (chi-square of 2 degrees of
// freedom below 13.8, its 0.1% critical value).
TEST_F(CladeSpace, SamplesAreUniformOverTheResolutions)
{
    settings.space.samples = 3000;
    const TreeReconciliation& tree = reconcile("(A,B);\n(A_1,A_2,A_3);\n");
    ASSERT_TRUE(tree.space);
    EXPECT_EQ(tree.space->count, "3");
    std::map<Reconciliation, int> drawn;
    for (const std::vector<ReconciledNode>& sample : tree.space->samples) ++drawn[eventsOf(tree, sample)];
    ASSERT_EQ(drawn.size(), 3u);
    double statistic = 0;
    for (const auto& [events, times] : drawn) statistic += (times - 1000.0) * (times - 1000.0) / 1000.0;
    EXPECT_LT(statistic, 13.8);
}

// A binary tree explored over its clades, one split each, is its own space:
// the same count, supports, median and samples, node for node.
TEST_P(CladeSpace, BinaryTreeOverItsCladesIsItsOwnSpace)
{
    std::mt19937 rng(27182);
    for (int round = 0; round < 20; ++round) {
        const ModelTree species = randomSpeciesTree(rng, 2 + static_cast<int>(rng() % 4), rng() % 2 == 0);
        const ModelTree gene = randomGeneTree(rng, 2 + static_cast<int>(rng() % 6), species);
        SCOPED_TRACE(species.newick(true) + "\n" + gene.newick(false));
        apply(GetParam().costs, 3);
        OneTree read(species.newick(true) + "\n" + gene.newick(false) + "\n", settings, random);
        GeneTree& tree = read.tree();
        Reconciler reconciler(read.settings, *read.species, SIZE_MAX);
        RandomSequence sequence(5);
        const TreeReconciliation own = reconciler.reconcile(tree, 1, sequence);
        CladePass pass(read.settings, *read.species, SIZE_MAX);
        ASSERT_TRUE(pass.cheapestCost(tree, 1));
        const ReconciliationSpace clades = pass.exploreSpace(tree, 1);
        ASSERT_TRUE(own.space);
        EXPECT_EQ(clades.count, own.space->count);
        ASSERT_EQ(clades.supports.size(), own.space->supports.size());
        for (size_t k = 0; k < clades.supports.size(); ++k) {
            const EventSupport &a = clades.supports[k], &b = own.space->supports[k];
            EXPECT_EQ(std::tie(a.gene, a.kind, a.species, a.recipient, a.count),
                      std::tie(b.gene, b.kind, b.species, b.recipient, b.count));
        }
        auto same = [](const std::vector<ReconciledNode>& a, const std::vector<ReconciledNode>& b) {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (std::tie(a[i].gene, a[i].species, a[i].event, a[i].leftSpecies, a[i].rightSpecies, a[i].recipient,
                             a[i].transferredChild, a[i].losses) !=
                    std::tie(b[i].gene, b[i].species, b[i].event, b[i].leftSpecies, b[i].rightSpecies, b[i].recipient,
                             b[i].transferredChild, b[i].losses))
                    return false;
            return true;
        };
        EXPECT_TRUE(same(clades.median, own.space->median));
        ASSERT_EQ(clades.samples.size(), own.space->samples.size());
        for (size_t k = 0; k < clades.samples.size(); ++k) EXPECT_TRUE(same(clades.samples[k], own.space->samples[k]));
        if (HasFailure()) return;
    }
}

}  // namespace

// The space of optimal reconciliations against an enumeration of every
// assignment of events, species nodes and recipients on tiny trees, costed
// from scratch by the model; the uniformity of the samples; and counts
// beyond 64 bits.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include "base/traversal.h"
#include "output/ReconciliationOutputs.h"
#include "output/orthology.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"
#include "reconcile/mapping_enumeration.h"
#include "reconcile/Run.h"

namespace {

// (gene node, kind, species node, recipient or -1), in the model's numbers.
using ModelEvent = std::tuple<int, int, int, int>;

struct EnumeratedSpace {
    int cost = DtlModel::Impossible;
    mpz_class count = 0;
    std::map<ModelEvent, mpz_class> events;
    mpz_class bestScore = 0;  // the largest sum of event counts of an optimal reconciliation
    // Some gene node at some species node has, among its optimal ways, a
    // transfer whose children both lie at the recipient, and other ways too.
    bool bothAtRecipient = false;
};

// Every optimal assignment of events, species nodes and recipients, counted
// mapping by mapping.
EnumeratedSpace enumerateSpace(const DtlModel& model, const ModelTree& gene)
{
    using Choices = EventChoices;
    EnumeratedSpace space;
    std::map<std::pair<int, int>, std::set<std::tuple<int, int, int, int>>> cellWays;  // (v, s): (kind, r, x1, x2)
    forEachMapping(model, gene, [&](int total, const std::vector<int>&, const std::vector<int>&, const Choices&) {
        space.cost = std::min(space.cost, total);
    });
    forEachMapping(model, gene, [&](int total, const std::vector<int>& mapping, const std::vector<int>& inner,
                                    const Choices& choices) {
        if (total != space.cost) return;
        mpz_class ways = 1;
        for (const auto& c : choices) ways *= static_cast<unsigned long>(c.size());
        space.count += ways;
        for (size_t i = 0; i < inner.size(); ++i)
            for (const auto& [kind, r] : choices[i]) {
                const int v = inner[i];
                cellWays[{v, mapping[v]}].insert({kind, r, mapping[gene.child0[v]], mapping[gene.child1[v]]});
                space.events[{v, kind, mapping[v], r}] += ways / static_cast<unsigned long>(choices[i].size());
            }
    });
    for (const auto& [cell, options] : cellWays)
        for (const auto& [kind, r, x1, x2] : options)
            space.bothAtRecipient = space.bothAtRecipient || (kind == 2 && x1 == r && x2 == r && options.size() > 1);
    forEachMapping(model, gene, [&](int total, const std::vector<int>& mapping, const std::vector<int>& inner,
                                    const Choices& choices) {
        if (total != space.cost) return;
        mpz_class score = 0;
        for (size_t i = 0; i < inner.size(); ++i) {
            mpz_class best = 0;
            for (const auto& [kind, r] : choices[i]) best = std::max(best, space.events[{inner[i], kind, mapping[inner[i]], r}]);
            score += best;
        }
        space.bestScore = std::max(space.bestScore, score);
    });
    return space;
}

class OptimalSpaceTest : public EngineTest {
protected:
    // Reconciles input in the process; the trees stay alive with the keeper.
    void reconcile(const std::string& input)
    {
        keeper = Keeper{};
        trees = std::make_unique<TreeSet>();
        readInto(*trees, input, random);
        ::Run run(settings, *trees, random, keeper, nullptr);
        run.reconcileAll();
    }

    int modelSpecies(const DtlModel& model, int idx) const
    {
        return idx < 0 ? -1 : model.speciesByName(keeper.species->nodes[idx]->name());
    }

    // The model's cost of a reconciliation in the engine's numbers, and the
    // sum of the model's counts of its events.
    std::pair<int, mpz_class> costAndScore(const DtlModel& model, size_t t, const EnumeratedSpace& space,
                                           const std::vector<ReconciledNode>& nodes) const
    {
        int cost = 0;
        mpz_class score = 0;
        for (const ReconciledNode& node : nodes) {
            if (node.event == LeafEvent) continue;
            const int v = keeper.modelIndex[t].at(node.gene);
            const int s = modelSpecies(model, node.species), r = modelSpecies(model, node.recipient);
            cost += model.eventCost(node.event, s, modelSpecies(model, node.leftSpecies),
                                    modelSpecies(model, node.rightSpecies), r);
            auto found = space.events.find({v, node.event, s, r});
            if (found != space.events.end()) score += found->second;
        }
        return {cost, score};
    }

    Keeper keeper;
    std::unique_ptr<TreeSet> trees;
};

struct Setting {
    ModelRecipients model;
    RecipientRule rule;
    bool rooted;
};

class SpaceAgainstEnumeration : public OptimalSpaceTest, public testing::WithParamInterface<CostCase> {};

TEST_P(SpaceAgainstEnumeration, CountsSupportsMedianAndSamples)
{
    const ModelCosts& costs = GetParam().costs;
    const Setting settingsToTry[] = {{ModelRecipients::Time, RecipientRule::Time, true},
                                     {ModelRecipients::Time, RecipientRule::Time, false},
                                     {ModelRecipients::Incomparable, RecipientRule::Incomparable, true},
                                     {ModelRecipients::Incomparable, RecipientRule::Incomparable, false}};
    settings.space.supports = settings.space.median = true;
    settings.space.samples = 3;
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        for (const Setting& setting : settingsToTry) {
            std::mt19937 rng(seed);
            const int speciesLeaves = std::uniform_int_distribution<int>(2, 4)(rng);
            const ModelTree species = randomSpeciesTree(rng, speciesLeaves, seed % 2 == 0);
            const DtlModel model(species, costs, setting.model);
            std::string input = species.newick(true) + "\n";
            for (int t = 0; t < 2; ++t)
                input += std::string(setting.rooted ? "" : "[&U]") +
                         randomGeneTree(rng, std::uniform_int_distribution<int>(2, 5)(rng), species).newick(false) +
                         "\n";
            SCOPED_TRACE(testing::Message() << "seed " << seed << (setting.rooted ? ", rooted" : ", unrooted")
                                            << (setting.model == ModelRecipients::Time ? ", time" : ", incomparable")
                                            << "\n" << input);
            apply(costs, seed);
            settings.recipients = setting.rule;
            reconcile(input);
            ASSERT_EQ(keeper.trees.size(), 2u);
            for (size_t t = 0; t < keeper.trees.size(); ++t) {
                SCOPED_TRACE(testing::Message() << "gene tree " << t + 1);
                const TreeReconciliation& tree = keeper.trees[t];
                const EnumeratedSpace expected = enumerateSpace(model, keeper.models[t]);
                ASSERT_EQ(tree.cost, expected.cost);
                ASSERT_TRUE(tree.space);
                EXPECT_EQ(tree.space->count, expected.count.get_str());

                std::map<ModelEvent, mpz_class> supports;
                std::map<int, double> sums;
                for (const EventSupport& e : tree.space->supports) {
                    const ModelEvent key{keeper.modelIndex[t].at(e.gene), e.kind, modelSpecies(model, e.species),
                                         modelSpecies(model, e.recipient)};
                    EXPECT_TRUE(supports.emplace(key, mpz_class(e.count)).second) << "an event listed twice";
                    EXPECT_NEAR(e.support, mpq_class(mpz_class(e.count), expected.count).get_d(), 1e-12);
                    sums[std::get<0>(key)] += e.support;
                }
                EXPECT_EQ(supports, expected.events);
                for (const auto& [node, sum] : sums) EXPECT_NEAR(sum, 1.0, 1e-9) << "gene node " << node;

                // The support of a gene pair's relation: the share of the
                // reconciliations in which the node has its kind of event.
                const std::vector<double> shares = eventKindShares(tree);
                for (size_t i = 0; i < tree.nodes.size(); ++i) {
                    if (tree.nodes[i].event == LeafEvent) continue;
                    const int v = keeper.modelIndex[t].at(tree.nodes[i].gene);
                    mpz_class held = 0;
                    for (const auto& [event, count] : expected.events)
                        if (std::get<0>(event) == v && std::get<1>(event) == tree.nodes[i].event) held += count;
                    mpq_class share(held, expected.count);
                    share.canonicalize();
                    EXPECT_EQ(shares[i], share.get_d()) << "gene node " << v;
                }

                const auto [medianCost, medianScore] = costAndScore(model, t, expected, tree.space->median);
                EXPECT_EQ(medianCost, expected.cost);
                EXPECT_EQ(medianScore, expected.bestScore);
                ASSERT_EQ(tree.space->samples.size(), 3u);
                for (const std::vector<ReconciledNode>& sample : tree.space->samples)
                    EXPECT_EQ(costAndScore(model, t, expected, sample).first, expected.cost);
            }
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CostSettings, SpaceAgainstEnumeration, testing::ValuesIn(spaceCostCases()),
                         [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

// A balanced gene tree of 2^h leaves of one species, with free losses: its
// inner nodes that map to the root above the species form any top part of
// the tree (duplications there), the others are duplications at the leaf.
// So f(0) = 1 and f(h) = f(h - 1)^2 + 1 optimal reconciliations.
std::string balancedTree(int height)
{
    std::string text = "a";
    for (int h = 0; h < height; ++h) {
        std::string pair = "(";
        pair.append(text).append(",").append(text).append(")");
        text.swap(pair);
    }
    return text;
}

mpz_class topParts(int height) { return height == 0 ? mpz_class(1) : topParts(height - 1) * topParts(height - 1) + 1; }

TEST_F(OptimalSpaceTest, CountsBeyondSixtyFourBits)
{
    apply({2, 3, 0}, 1);
    settings.space.supports = true;
    reconcile("(a,b);\n" + balancedTree(3) + ";\n" + balancedTree(8) + ";\n");
    ASSERT_EQ(keeper.trees.size(), 2u);
    EXPECT_EQ(keeper.trees[0].space->count, "26");
    const mpz_class large = topParts(8);
    ASSERT_GT(large, mpz_class(1) << 64);
    EXPECT_EQ(keeper.trees[1].space->count, large.get_str());
    // The root is a duplication above the species in all but the one where
    // every node stays at the leaf.
    std::vector<std::string> rootCounts;
    for (const EventSupport& e : keeper.trees[1].space->supports)
        if (e.gene == keeper.trees[1].tree->root) rootCounts.push_back(e.count);
    EXPECT_EQ(rootCounts, (std::vector<std::string>{mpz_class(large - 1).get_str(), "1"}));
}

// The chi-square statistic of the samples against the uniform distribution
// over optima reconciliations, told apart by their events; distinct receives
// how many of them were drawn.
double chiSquare(const std::vector<std::vector<ReconciledNode>>& samples, size_t optima, size_t& distinct)
{
    std::map<std::vector<int>, int> drawn;
    for (const std::vector<ReconciledNode>& sample : samples) {
        std::vector<int> key;
        for (const ReconciledNode& node : sample)
            for (int value : {node.species, static_cast<int>(node.event), node.recipient}) key.push_back(value);
        ++drawn[key];
    }
    distinct = drawn.size();
    const double expected = double(samples.size()) / double(optima);
    double statistic = 0;
    for (const auto& [key, times] : drawn) statistic += (times - expected) * (times - expected) / expected;
    return statistic + double(optima - std::min(optima, distinct)) * expected;
}

// Uniformity: every one of the 26 optimal reconciliations of the balanced
// tree of height 3 is drawn about equally often. The chi-square statistic of
// 25 degrees of freedom stays below 52.62, its 0.1% critical value.
TEST_F(OptimalSpaceTest, SamplesAreUniform)
{
    apply({2, 3, 0}, 1);
    const int perReconciliation = 200, optima = 26;
    settings.space.samples = perReconciliation * optima;
    settings.space.seed = 12345;
    reconcile("(a,b);\n" + balancedTree(3) + ";\n");
    size_t distinct = 0;
    EXPECT_LT(chiSquare(keeper.trees[0].space->samples, optima, distinct), 52.62);
    EXPECT_EQ(distinct, static_cast<size_t>(optima));
}

// The same where two transfers of a cell hold one reconciliation (both
// children at a recipient below the donor): a tiny tree of a few dozen
// optima with such a reconciliation among them, found by trying seeds. The
// critical value of the 0.1% level is the Wilson-Hilferty approximation.
TEST_F(OptimalSpaceTest, SamplesAreUniformWhereTwoTransfersShareAReconciliation)
{
    const ModelCosts costs{2, 1, 0};
    for (unsigned int seed = 1; seed <= 2000; ++seed) {
        std::mt19937 rng(seed);
        const ModelTree species = randomSpeciesTree(rng, 4, false);
        const ModelTree gene = randomGeneTree(rng, 6, species);
        const DtlModel model(species, costs);
        const EnumeratedSpace expected = enumerateSpace(model, gene);
        if (!expected.bothAtRecipient || expected.count < 20 || expected.count > 60) continue;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << species.newick(true) << " " << gene.newick(false));
        const size_t optima = expected.count.get_ui();
        settings.space.samples = static_cast<int>(300 * optima);
        apply(costs, seed);
        reconcile(species.newick(true) + "\n" + gene.newick(false) + "\n");
        size_t distinct = 0;
        const double statistic = chiSquare(keeper.trees[0].space->samples, optima, distinct);
        EXPECT_EQ(distinct, optima);
        const double df = double(optima - 1), z = 3.0902;
        EXPECT_LT(statistic, df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3));
        return;
    }
    FAIL() << "no tree of the kind found";
}


// The samples come from a generator of their own: the report's tie-breaks
// and the run's sequence stay as without them, and the samples are the same
// for every number of threads.
TEST_F(OptimalSpaceTest, SamplesLeaveTheRunsSequenceAlone)
{
    const std::string input = "((a,b),(c,d));\n((a,b),(a,b));\n[&U](((a,c),b),(d,b));\n(((a,a),(a,a)),(b,b));\n";
    apply({2, 3, 0}, 7);
    const std::string plain = runEngine(input);
    const uint32_t after = random.currentState();
    settings.space.samples = 5;
    settings.space.seed = 7;
    apply({2, 3, 0}, 7);
    EXPECT_EQ(runEngine(input), plain);
    EXPECT_EQ(random.currentState(), after);

    auto drawnSpecies = [&](int threads) {
        settings.threads = threads;
        apply({2, 3, 0}, 7);
        reconcile(input);
        std::vector<int> species;
        for (const TreeReconciliation& tree : keeper.trees)
            for (const std::vector<ReconciledNode>& sample : tree.space->samples)
                for (const ReconciledNode& node : sample) species.push_back(node.species);
        return species;
    };
    const std::vector<int> alone = drawnSpecies(1);
    EXPECT_EQ(drawnSpecies(3), alone);
    EXPECT_NE(alone, std::vector<int>{});
}

}  // namespace

// The tour over the rootings of an unrooted gene tree against reconciling
// every rooting in full: it must find the cheapest rooting, keep the first
// of equally cheap ones in its order of visit, and report that rooting.
#include <sstream>

#include <gtest/gtest.h>

#include "base/RandomSequence.h"
#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

struct Rooting {
    int cost;
    std::string newick;  // as the header prints it
};

// The tree of text rerooted above its node k (k = 0 keeps the input
// rooting), reconciled as a rooted tree; also checks the cost against the
// exhaustive search.
Rooting reconcileRooting(const DtlModel& model, const RunSettings& settings, const std::string& speciesText,
                         const std::string& geneText, int k, unsigned int seed)
{
    TreeSet trees;
    RandomSequence random(seed);
    readInto(trees, speciesText + "\n" + geneText + "\n", random);
    GeneTree& tree = *trees.geneTrees[0];
    tree.reroot(tree.nodes[k]);
    const int expected = model.bruteForceCost(modelOf(tree));
    random.seed(seed);
    const std::string out = reportOf(trees, settings, random);
    const std::vector<ReportedTree> reported = parseReport(out);
    if (reported.size() != 1) {
        ADD_FAILURE() << "expected the report of one tree:\n" << out;
        return {-1, ""};
    }
    EXPECT_EQ(reported[0].cost, expected) << "rooting above node " << k;
    return {reported[0].cost, reported[0].geneNewick};
}

// The rootings in the tour's order: the input rooting, then every node
// other than the root and its two children in pre-order, which is the order
// of the nodes as read.
std::vector<int> tourOrder(const ModelTree& gene)
{
    std::vector<int> order{0};
    for (int v = 1; v < gene.size(); ++v)
        if (gene.parent[v] != 0) order.push_back(v);
    return order;
}

class RootingTour : public EngineTest, public testing::WithParamInterface<CostCase> {};

TEST_P(RootingTour, ChoosesTheFirstCheapestRooting)
{
    const ModelCosts& costs = GetParam().costs;
    for (unsigned int seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        const ModelTree species = randomSpeciesTree(rng, std::uniform_int_distribution<int>(2, 4)(rng), seed % 2);
        const ModelTree gene = randomGeneTree(rng, std::uniform_int_distribution<int>(2, 6)(rng), species);
        const std::string speciesText = species.newick(true), geneText = gene.newick(false);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << speciesText << "\n" << geneText);
        const DtlModel model(species, costs);
        apply(costs, seed);

        const std::vector<int> order = tourOrder(gene);
        std::vector<Rooting> rootings;
        for (int k : order) rootings.push_back(reconcileRooting(model, settings, speciesText, geneText, k, seed));
        size_t first = 0;
        for (size_t j = 1; j < rootings.size(); ++j)
            if (rootings[j].cost < rootings[first].cost) first = j;

        const std::string input = speciesText + "\n[&U]" + geneText + "\n";
        random.seed(seed);
        const std::string text = runEngine(input);
        random.seed(seed);
        EXPECT_EQ(runEngine(input, false, true), text) << "the reference scan for recipients gives another report";
        const std::vector<ReportedTree> reported = parseReport(text);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].cost, rootings[first].cost);
        EXPECT_EQ(reported[0].geneNewick, rootings[first].newick) << "expected the rooting above node " << order[first];

        random.seed(seed);
        const ReportedTotal total = parseTotal(runEngine(input, true));
        EXPECT_EQ(total.cost, reported[0].cost);
        EXPECT_EQ(total.duplications, reported[0].duplications);
        EXPECT_EQ(total.transfers, reported[0].transfers);
        EXPECT_EQ(total.losses, reported[0].losses);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(CostSettings, RootingTour, testing::ValuesIn(kCostCases),
                         [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

}  // namespace

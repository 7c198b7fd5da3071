// The incomparable recipient rule in whole runs against exhaustive search on
// tiny trees: with either recipient search the reported minimum must be the
// cheapest of all mappings when transfers go only to nodes that are neither
// ancestors nor descendants of the donor, every reported transfer must go to
// such a node, and branch lengths must change nothing.
#include <regex>

#include <gtest/gtest.h>

#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"

namespace {

class IncomparableRule : public EngineTest, public testing::WithParamInterface<CostCase> {
protected:
    void SetUp() override { settings.recipients = RecipientRule::Incomparable; }
};

TEST_P(IncomparableRule, MinimumMatchesExhaustiveSearch)
{
    static const std::regex transferLine(R"(: Transfer, Mapping --> (\w+), Recipient --> (\w+)$)");
    const ModelCosts& costs = GetParam().costs;
    for (unsigned int seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const ModelTree species = randomSpeciesTree(rng, std::uniform_int_distribution<int>(2, 5)(rng), true);
        ModelTree undated = species;
        undated.withLengths = false;
        const DtlModel model(species, costs, ModelRecipients::Incomparable);
        std::vector<ModelTree> genes;
        std::string genesText;
        for (int t = 0; t < 2; ++t) {
            genes.push_back(randomGeneTree(rng, std::uniform_int_distribution<int>(2, 5)(rng), species));
            genesText += genes.back().newick(false) + "\n";
        }
        const std::string input = species.newick(true) + "\n" + genesText;
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);

        for (bool scan : {false, true}) {
            SCOPED_TRACE(scan ? "reference scan" : "fast search");
            apply(costs, seed);
            const std::vector<ReportedTree> reported = parseReport(runEngine(input, false, scan));
            ASSERT_EQ(reported.size(), genes.size());
            for (size_t t = 0; t < genes.size(); ++t) {
                SCOPED_TRACE(testing::Message() << "gene tree " << t + 1);
                EXPECT_EQ(reported[t].cost, model.bruteForceCost(genes[t]));
                for (const std::string& line : reported[t].lines) {
                    std::smatch m;
                    if (!std::regex_search(line, m, transferLine)) continue;
                    EXPECT_TRUE(model.admitsRecipient(model.speciesByName(m[1]), model.speciesByName(m[2]))) << line;
                }
            }

            apply(costs, seed);
            const std::string dated = runEngine(input, true, scan);
            apply(costs, seed);
            EXPECT_EQ(runEngine(undated.newick(true) + "\n" + genesText, true, scan), dated);
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(CostSettings, IncomparableRule, testing::ValuesIn(kCostCases),
                         [](const testing::TestParamInfo<CostCase>& info) { return info.param.name; });

}  // namespace

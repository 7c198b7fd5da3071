// Whole runs of the fast engine against whole runs of the reference engine,
// which finds recipients by the scan, keeps every cell's event and tours
// every rooting: for both recipient rules, every transfer-cost type and
// every kind of species branch lengths, rooted and unrooted gene trees, the
// reports and the family tables (with the number of cheapest rootings) must
// be equal byte for byte, which also checks that both make the same random
// draws.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"
#include "recipients/recipient_trees.h"

namespace {

const ModelCosts kRunCosts[] = {
    {2, 3, 1, 0, 10, 1},  // the defaults
    {2, 1, 0, 0, 10, 1},  // cheap transfers, free losses
    {0, 0, 0, 0, 10, 1},  // every rooting ties: no bound skips any
    {2, 3, 1, 1, 3, 1},   {2, 2, 1, 1, 4, -2}, {1, 2, 1, 1, 1, 2},
    {2, 2, 1, 2, 2, 3},   {2, 3, 1, 2, 1, -1},
};

class FastEngineRuns : public EngineTest, public testing::WithParamInterface<LengthCase> {
protected:

    // The input: the species tree, then gene trees of minLeaves to
    // geneLeaves leaves, each unrooted with chance unrootedShare.
    static std::string randomInput(std::mt19937& rng, int speciesLeaves, int geneLeaves, int geneTrees,
                                   int minLeaves = 2, double unrootedShare = 0.5)
    {
        const ModelTree species = randomTimedSpeciesTree(rng, speciesLeaves, GetParam().lengths);
        std::string input = species.newick(true) + "\n";
        for (int t = 0; t < geneTrees; ++t) {
            const int leaves = std::uniform_int_distribution<int>(minLeaves, geneLeaves)(rng);
            if (std::bernoulli_distribution(unrootedShare)(rng)) input += "[&U]";
            input += randomGeneTree(rng, leaves, species).newick(false) + "\n";
        }
        return input;
    }

    void compareRuns(const std::string& input, unsigned int seed)
    {
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            settings.recipients = rule;
            for (const ModelCosts& costs : kRunCosts) {
                SCOPED_TRACE(testing::Message()
                             << (rule == RecipientRule::Time ? "time" : "incomparable") << " rule, type " << costs.type
                             << " threshold " << costs.threshold << " add " << costs.add << " costs "
                             << costs.duplication << ' ' << costs.transfer << ' ' << costs.loss);
                for (bool summary : {false, true}) {
                    apply(costs, seed);
                    const std::string fast = runEngine(input, summary, false, !summary);
                    apply(costs, seed);
                    const std::string scan = runEngine(input, summary, true, !summary);
                    ASSERT_EQ(fast, scan) << (summary ? "summary" : "full report");
                }
            }
        }
    }
};

TEST_P(FastEngineRuns, ReportAsTheScanOnSmallTrees)
{
    for (unsigned int seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomInput(rng, std::uniform_int_distribution<int>(2, 25)(rng), 25, 3);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        compareRuns(input, seed);
    }
}

TEST_P(FastEngineRuns, ReportAsTheScanOnALargerFamily)
{
    std::mt19937 rng(77);
    const std::string input = randomInput(rng, 70, 70, 2);
    SCOPED_TRACE(input);
    compareRuns(input, 77);
}

// Leaves of random species on many species: the rootings cost within a few
// units of each other and most cells of the rooting search's views lie
// above what any rooting can still use, which the search leaves unworked.
TEST_P(FastEngineRuns, ReportAsTheScanOnUnrootedFamiliesOfNearlyEqualRootings)
{
    std::mt19937 rng(2026);
    const std::string input = randomInput(rng, 30, 45, 2, 30, 1.0);
    SCOPED_TRACE(input);
    compareRuns(input, 5);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FastEngineRuns, testing::ValuesIn(kLengthCases),
                         [](const testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

}  // namespace

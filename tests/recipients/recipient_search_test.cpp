// The fast recipient search against the reference scan: on random species
// trees with every kind of branch lengths and on random cost rows with ties,
// negative costs and unreachable entries, under both recipient rules, every
// query must give the scan's value and recipient, and leave the recipient
// alone exactly when the scan does; so must a single query that prepares
// nothing (over the whole row, and over the cells it reaches in any order),
// the shortlist of a row's cheapest candidates wherever it decides
// (with a fixed transfer cost), and the search of a gene leaf's row.
// The scan itself admits the recipients of the direct model.
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "recipients/LeafRecipient.h"
#include "recipients/RecipientPlan.h"
#include "recipients/RecipientQuery.h"
#include "recipients/RecipientScan.h"
#include "recipients/RecipientShortlist.h"
#include "recipients/RecipientSearch.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/in_process.h"
#include "recipients/recipient_trees.h"

namespace {

// A species tree numbered and timed as a run prepares it.
struct TestSpecies {
    explicit TestSpecies(const std::string& newick)
    {
        RandomSequence random;
        readInto(trees, newick + "\n(x,y);\n", random);
        prepared = std::make_unique<PreparedSpecies>(*trees.speciesTree, RunSettings{});
        index = &prepared->index();
    }
    TreeSet trees;
    std::unique_ptr<PreparedSpecies> prepared;
    const SpeciesIndex* index;
};

struct TransferCosts {
    int type, threshold, add;
};

// Both variable types with thresholds that distances cross, a threshold
// every distance reaches, and additional costs of both signs.
const TransferCosts kTransferCosts[] = {
    {0, 10, 1}, {1, 10, 1}, {1, 3, 1}, {1, 2, 5}, {1, 1, 2}, {1, 0, 3}, {1, 4, -2},
    {2, 1, 1},  {2, 2, 3},  {2, 3, -1}, {2, 5, 2},
};

const RecipientRule kRules[] = {RecipientRule::Time, RecipientRule::Incomparable};

const char* ruleName(RecipientRule rule) { return rule == RecipientRule::Time ? "time" : "incomparable"; }

// Every transfer-cost setting under every rule.
std::vector<std::pair<RecipientRule, TransferCosts>> searchSettings()
{
    std::vector<std::pair<RecipientRule, TransferCosts>> all;
    for (const RecipientRule rule : kRules)
        for (const TransferCosts& costs : kTransferCosts) all.push_back({rule, costs});
    return all;
}

std::vector<int> randomRow(std::mt19937& rng, int n)
{
    std::vector<int> row(n);
    const int kind = std::uniform_int_distribution<int>(0, 4)(rng);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    for (int& value : row) {
        switch (kind) {
        case 0: value = chance(0.2) ? kUnreachableCost : std::uniform_int_distribution<int>(0, 4)(rng); break;
        case 1: value = chance(0.05) ? kUnreachableCost : std::uniform_int_distribution<int>(0, 1000000)(rng); break;
        case 2: value = std::uniform_int_distribution<int>(-5, 5)(rng); break;
        case 3: value = kUnreachableCost; break;
        default: value = chance(0.5) ? kUnreachableCost - std::uniform_int_distribution<int>(0, 3)(rng) : kUnreachableCost; break;
        }
    }
    // A gene leaf's row: one reachable entry.
    if (kind == 3) row[std::uniform_int_distribution<int>(0, n - 1)(rng)] = 0;
    return row;
}

// The cells of row below kUnreachableCost, the root and a few others, in
// random order, for a query over the cells a row reaches; none where a
// transfer may cost less than nothing, which such a query leaves out.
std::vector<int> finiteCellsShuffled(std::mt19937& rng, const std::vector<int>& row, const RecipientPlan& plan)
{
    if (plan.transferCost.varies() && !(plan.extrasBounded && plan.extraLow >= 0)) return {};
    std::vector<int> cells{0};
    for (int x = 1; x < static_cast<int>(row.size()); ++x)
        if (row[x] < kUnreachableCost || std::bernoulli_distribution(0.1)(rng)) cells.push_back(x);
    std::shuffle(cells.begin(), cells.end(), rng);
    return cells;
}

std::string rowText(const std::vector<int>& row)
{
    std::ostringstream text;
    for (int value : row) text << (value == kUnreachableCost ? std::string("inf") : std::to_string(value)) << ' ';
    return text.str();
}

class RecipientSearchTest : public testing::Test, public testing::WithParamInterface<LengthCase> {
protected:

    // Compares every query of a few random rows on the tree.
    void compareRows(std::mt19937& rng, const ModelTree& tree, int rows)
    {
        const std::string newick = tree.newick(true);
        SCOPED_TRACE(newick);
        TestSpecies species(newick);
        const int n = species.index->size();
        for (const auto& [rule, costs] : searchSettings()) {
            const TransferCostRule transferCost{costs.type, costs.threshold, costs.add};
            SCOPED_TRACE(testing::Message() << ruleName(rule) << ", type " << costs.type << " threshold "
                                            << costs.threshold << " add " << costs.add);
            RecipientPlan plan(*species.index, rule, transferCost);
            RecipientSearch search(plan);
            RecipientScan scan(*species.index, rule, transferCost);
            RecipientAnswers answers;
            RecipientAnswers answersOnDemand;  // of a row asked about few nodes
            RecipientShortlist shortlist;
            for (int r = 0; r < rows; ++r) {
                const std::vector<int> row = randomRow(rng, n);
                search.answerRow(row.data(), answers);
                search.answerRow(row.data(), answersOnDemand, true);
                scan.prepareRow(row.data());
                shortlist.build(plan, row.data());
                const std::vector<int> listedCells = finiteCellsShuffled(rng, row, plan);
                for (int s = 1; s < n; ++s) {
                    int fastRecipient = -7, scanRecipient = -7;
                    const int fast = answers.bestOut(s, fastRecipient);
                    const int reference = scan.bestOut(s, scanRecipient);
                    ASSERT_EQ(fast, reference) << "s = " << s << ", row " << rowText(row);
                    ASSERT_EQ(fastRecipient, scanRecipient) << "s = " << s << ", row " << rowText(row);
                    int onDemandRecipient = -7;
                    ASSERT_EQ(answersOnDemand.bestOut(s, onDemandRecipient), reference) << "on demand, s = " << s;
                    ASSERT_EQ(onDemandRecipient, scanRecipient) << "on demand, s = " << s;
                    int oneRecipient = -7;
                    ASSERT_EQ(RecipientQuery(plan, row.data()).bestOut(s, oneRecipient), reference)
                        << "one query, s = " << s << ", row " << rowText(row);
                    ASSERT_EQ(oneRecipient, scanRecipient) << "one query, s = " << s << ", row " << rowText(row);
                    if (!listedCells.empty()) {
                        int listedRecipient = -7;
                        const RecipientQuery overCells(plan, row.data(), listedCells.data(),
                                                       static_cast<int>(listedCells.size()));
                        ASSERT_EQ(overCells.bestOut(s, listedRecipient), reference) << "over cells, s = " << s;
                        ASSERT_EQ(listedRecipient, scanRecipient) << "over cells, s = " << s << ", row " << rowText(row);
                    }
                    RecipientKey listed;
                    if (transferCost.varies() || !shortlist.decides(plan, s, listed)) continue;
                    ASSERT_EQ(listed < reachableLimit ? keyValue(listed) : kUnreachableCost, reference)
                        << "shortlist, s = " << s << ", row " << rowText(row);
                    if (listed < reachableLimit) {
                        ASSERT_EQ(keyNode(listed), scanRecipient) << "shortlist, s = " << s;
                    }
                }
            }
            // A gene leaf's row, searched without looking at it, where no
            // extra cost is negative.
            if (transferCost.varies() && !(plan.extrasBounded && plan.extraLow >= 0)) continue;
            for (int leaf = 0; leaf < n; leaf += 1 + n / 40) {
                std::vector<int> row(n, kUnreachableCost);
                row[leaf] = 0;
                scan.prepareRow(row.data());
                const LeafRecipient search(plan, leaf);
                for (int s = 1; s < n; ++s) {
                    int leafRecipient = -7, scanRecipient = -7;
                    ASSERT_EQ(search.bestOut(s, leafRecipient), scan.bestOut(s, scanRecipient))
                        << "s = " << s << ", leaf species " << leaf;
                    ASSERT_EQ(leafRecipient, scanRecipient) << "s = " << s << ", leaf species " << leaf;
                }
            }
        }
    }
};

TEST_P(RecipientSearchTest, AnswersAsTheScanOnSmallTrees)
{
    for (unsigned int seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        const int leaves = std::uniform_int_distribution<int>(2, 40)(rng);
        compareRows(rng, randomTimedSpeciesTree(rng, leaves, GetParam().lengths), 4);
    }
}

TEST_P(RecipientSearchTest, AnswersAsTheScanOnLargerTrees)
{
    for (unsigned int seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(1000 + seed);
        compareRows(rng, randomTimedSpeciesTree(rng, 300, GetParam().lengths), 2);
    }
}

// Rows whose cheapest candidates are not admitted from s, as many as fit in
// the first tier of the shortlist, in its second, or more, and the admitted
// ones reachable or not: the list decides exactly when it holds an admitted
// candidate or every reachable one, gives the scan's answer, and keeps
// giving it to the other queries of the row.
TEST_P(RecipientSearchTest, ShortlistReachesPastItsFirstTier)
{
    constexpr int length = RecipientShortlist::length;
    const std::pair<int, bool> kCases[] = {{20, true},          {100, true},  {100, false}, {length - 1, true},
                                           {length - 1, false}, {length, true}, {400, true},  {400, false}};
    for (unsigned int seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(2000 + seed);
        const std::string newick = randomTimedSpeciesTree(rng, 400, GetParam().lengths).newick(true);
        SCOPED_TRACE(newick);
        TestSpecies species(newick);
        const int n = species.index->size();
        const RecipientPlan plan(*species.index, RecipientRule::Time, TransferCostRule{});
        RecipientScan scan(*species.index, RecipientRule::Time, TransferCostRule{});
        RecipientShortlist shortlist;
        auto cost = [&](int low) { return low + std::uniform_int_distribution<int>(0, 3)(rng); };
        for (int s = 1; s < n; s += 1 + n / 12) {
            std::vector<int> refused;
            for (int x = 1; x < n; ++x)
                if (!plan.admits(s, x)) refused.push_back(x);
            std::shuffle(refused.begin(), refused.end(), rng);
            for (const auto& [cheap, admittedReachable] : kCases) {
                SCOPED_TRACE(testing::Message() << "s = " << s << ", " << cheap << " cheap refused candidates"
                                                << (admittedReachable ? "" : ", no admitted one reachable"));
                // Ties among the cheap ones; the other refused ones unreachable.
                std::vector<int> row(n, kUnreachableCost);
                for (int x = 1; x < n; ++x)
                    if (admittedReachable && plan.admits(s, x)) row[x] = cost(10);
                const int listedRefused = std::min<int>(cheap, static_cast<int>(refused.size()));
                for (int i = 0; i < listedRefused; ++i) row[refused[i]] = cost(0);
                const int reachable = static_cast<int>(
                    std::count_if(row.begin() + 1, row.end(), [](int value) { return value < kUnreachableCost; }));
                scan.prepareRow(row.data());
                shortlist.build(plan, row.data());
                int scanRecipient = -7;
                const bool admittedListed = scan.bestOut(s, scanRecipient) < kUnreachableCost && listedRefused < length;
                RecipientKey listed;
                ASSERT_EQ(shortlist.decides(plan, s, listed), admittedListed || reachable <= length);
                for (int t = 1; t < n; ++t) {
                    int recipient = -7;
                    const int value = scan.bestOut(t, recipient);
                    if (!shortlist.decides(plan, t, listed)) continue;
                    ASSERT_EQ(listed < reachableLimit ? keyValue(listed) : kUnreachableCost, value) << "t = " << t;
                    if (listed < reachableLimit) {
                        ASSERT_EQ(keyNode(listed), recipient) << "t = " << t;
                    }
                }
            }
        }
    }
}

// The oracle's own rule, node by node, against the model's ancestry walks
// and its time test on the doubles.
TEST_P(RecipientSearchTest, ScanAdmitsTheRecipientsOfTheModel)
{
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        const ModelTree tree = randomTimedSpeciesTree(rng, std::uniform_int_distribution<int>(2, 30)(rng),
                                                      GetParam().lengths);
        SCOPED_TRACE(tree.newick(true));
        TestSpecies species(tree.newick(true));
        const int n = species.index->size();
        std::vector<int> modelNode(n);
        for (int i = 0; i < n; ++i)
            modelNode[i] = static_cast<int>(std::find(tree.names.begin(), tree.names.end(), *species.index->names[i]) -
                                            tree.names.begin());
        for (const RecipientRule rule : kRules) {
            SCOPED_TRACE(ruleName(rule));
            const RecipientScan scan(*species.index, rule, TransferCostRule{});
            const DtlModel model(tree, ModelCosts{},
                                 rule == RecipientRule::Time ? ModelRecipients::Time : ModelRecipients::Incomparable);
            for (int s = 1; s < n; ++s)
                for (int x = 0; x < n; ++x)
                    ASSERT_EQ(scan.admits(s, x), model.admitsRecipient(modelNode[s], modelNode[x]))
                        << "s " << tree.names[modelNode[s]] << " x " << tree.names[modelNode[x]];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, RecipientSearchTest, testing::ValuesIn(kLengthCases),
                         [](const testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

// The constant-time distance of the plan against the scan's walk up the tree.
TEST(RecipientPlanDistance, MatchesTheWalkUpTheTree)
{
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed);
        const int leaves = std::uniform_int_distribution<int>(2, 60)(rng);
        const ModelTree tree = randomTimedSpeciesTree(rng, leaves, Lengths::None);
        TestSpecies species(tree.newick(true));
        RecipientPlan plan(*species.index, RecipientRule::Time, TransferCostRule{});
        RecipientScan scan(*species.index, RecipientRule::Time, TransferCostRule{});
        for (int s = 1; s < species.index->size(); ++s)
            for (int x = 0; x < species.index->size(); ++x)
                ASSERT_EQ(plan.distance(s, x), scan.distance(s, x)) << tree.newick(true) << " s " << s << " x " << x;
    }
}

}  // namespace

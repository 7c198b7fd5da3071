// The fast recipient search against the reference scan: on random species
// trees with every kind of branch lengths and on random cost rows with ties,
// negative costs and unreachable entries, under both recipient rules, every
// query must give the scan's value and recipient, and leave the recipient
// alone exactly when the scan does; so must a single query that prepares
// nothing (over the whole row, and over the cells it reaches in any order),
// the shortlist of a row's reachable candidates wherever it decides (the
// time rule with a fixed transfer cost), and the search of a gene leaf's row.
// The scan itself admits the recipients of the direct model.
#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/row_kernels.h"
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
                if (plan.answersByTable()) shortlist.build(plan, row.data());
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
                    if (!plan.answersByTable() || !shortlist.decides(s, listed)) continue;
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

// The scan's value and recipient (-7 for none) of every node.
std::vector<std::pair<int, int>> scanAnswers(const RecipientScan& scan, int n)
{
    std::vector<std::pair<int, int>> answers(n, {kUnreachableCost, -7});
    for (int t = 1; t < n; ++t) answers[t].first = scan.bestOut(t, answers[t].second);
    return answers;
}

// Checks every search the shortlist decides against the scan's answers,
// asking the nodes in order, answered among the first candidates of the
// sorted list or past them.
void expectScanAnswers(RecipientShortlist& shortlist, const std::vector<std::pair<int, int>>& expected,
                       const std::vector<int>& order)
{
    for (const int t : order) {
        RecipientKey listed;
        const bool decided = shortlist.decides(t, listed);
        // A list whose first candidates are all of them decides every search.
        ASSERT_TRUE(decided || shortlist.size() > RecipientShortlist::firstLength) << "t = " << t;
        if (!decided) continue;
        ASSERT_EQ(listed < reachableLimit ? keyValue(listed) : kUnreachableCost, expected[t].first) << "t = " << t;
        ASSERT_EQ(listed < reachableLimit ? keyNode(listed) : -7, expected[t].second) << "t = " << t;
    }
}

const RowKernel kKernels[] = {RowKernel::Plain, RowKernel::Sse4, RowKernel::Avx2};

// A species tree with the plan and the scan of the time rule, the transfer
// cost fixed.
struct TimeRuleSpecies {
    explicit TimeRuleSpecies(const std::string& newick)
        : species(newick),
          n(species.index->size()),
          plan(*species.index, RecipientRule::Time, TransferCostRule{}),
          scan(*species.index, RecipientRule::Time, TransferCostRule{})
    {
    }
    TestSpecies species;
    const int n;
    const RecipientPlan plan;
    RecipientScan scan;
};

// expectScanAnswers on the shortlist of row made on every kernel the
// processor runs, then check(shortlist).
template <class Check>
void expectOnEveryKernel(RecipientShortlist& shortlist, const RecipientPlan& plan, const std::vector<int>& row,
                         const std::vector<std::pair<int, int>>& expected, const std::vector<int>& order, Check&& check)
{
    const RowKernel widest = rowKernelInUse();
    for (const RowKernel kernel : kKernels) {
        if (!rowKernelRuns(kernel)) continue;
        SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(kernel));
        useRowKernel(kernel);
        shortlist.build(plan, row.data());
        expectScanAnswers(shortlist, expected, order);
        check(shortlist);
        if (testing::Test::HasFatalFailure()) break;
    }
    useRowKernel(widest);
}

// Sparse rows whose cheapest candidates are refused from s, as many as
// fill a group, the first candidates a search looks at or more, one less or
// one more, the cheapest admitted ones tied in cost; or no admitted
// candidate reachable, or none at all. s is asked first and last, every
// node in between, on every kernel.
TEST_P(RecipientSearchTest, ShortlistAnswersAsTheScanOnSparseRows)
{
    constexpr int tier = RecipientShortlist::firstLength, group = RecipientGroup::size;
    const std::pair<int, bool> kCases[] = {{0, true},         {0, false},       {1, true},        {group - 1, true},
                                           {group, true},     {group + 1, true}, {tier - 1, true}, {tier - 1, false},
                                           {tier, true},      {tier, false},    {tier + 1, true}, {100, true},
                                           {100, false}};
    for (unsigned int seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(2000 + seed);
        const std::string newick = randomTimedSpeciesTree(rng, 120, GetParam().lengths).newick(true);
        SCOPED_TRACE(newick);
        TimeRuleSpecies tree(newick);
        const int n = tree.n;
        const RecipientPlan& plan = tree.plan;
        RecipientShortlist shortlist;
        for (int s = 1; s < n; s += 1 + n / 6) {
            std::vector<int> refused, admitted;
            for (int x = 1; x < n; ++x) (plan.admits(s, x) ? admitted : refused).push_back(x);
            std::shuffle(refused.begin(), refused.end(), rng);
            std::shuffle(admitted.begin(), admitted.end(), rng);
            for (const auto& [cheap, admittedReachable] : kCases) {
                SCOPED_TRACE(testing::Message() << "s = " << s << ", " << cheap << " cheap refused candidates"
                                                << (admittedReachable ? "" : ", no admitted one reachable"));
                // The refused ones tied at the lowest cost, two admitted
                // ones tied above them, a few more admitted dearer still;
                // everything else unreachable.
                std::vector<int> row(n, kUnreachableCost);
                const int listedRefused = std::min<int>(cheap, static_cast<int>(refused.size()));
                for (int i = 0; i < listedRefused; ++i) row[refused[i]] = -3;
                const int listedAdmitted = admittedReachable ? std::min<int>(6, static_cast<int>(admitted.size())) : 0;
                for (int i = 0; i < listedAdmitted; ++i) row[admitted[i]] = i < 2 ? 5 : 6 + i;
                std::vector<int> order{s};
                for (int t = 1; t < n; ++t) order.push_back(t);
                order.push_back(s);
                tree.scan.prepareRow(row.data());
                const auto sizes = [&](const RecipientShortlist& list) {
                    ASSERT_EQ(list.size(), listedRefused + listedAdmitted);
                };
                expectOnEveryKernel(shortlist, plan, row, scanAnswers(tree.scan, n), order, sizes);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Random rows with few reachable cells, ties, negative costs, asked in a
// random order, on every kernel.
TEST_P(RecipientSearchTest, ShortlistAnswersAsTheScanInAnyOrder)
{
    for (unsigned int seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(3000 + seed);
        const int leaves = std::uniform_int_distribution<int>(2, 200)(rng);
        const std::string newick = randomTimedSpeciesTree(rng, leaves, GetParam().lengths).newick(true);
        SCOPED_TRACE(newick);
        TimeRuleSpecies tree(newick);
        const int n = tree.n;
        RecipientShortlist shortlist;
        for (const int reachable : {1, 3, 9, 40, n}) {
            std::vector<int> row(n, kUnreachableCost);
            for (int i = 0; i < reachable; ++i)
                row[std::uniform_int_distribution<int>(0, n - 1)(rng)] = std::uniform_int_distribution<int>(-2, 3)(rng);
            SCOPED_TRACE(rowText(row));
            std::vector<int> order;
            for (int t = 1; t < n; ++t) order.insert(order.end(), 1 + t % 3, t);
            std::shuffle(order.begin(), order.end(), rng);
            tree.scan.prepareRow(row.data());
            expectOnEveryKernel(shortlist, tree.plan, row, scanAnswers(tree.scan, n), order,
                                [](const RecipientShortlist&) {});
            if (HasFatalFailure()) return;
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

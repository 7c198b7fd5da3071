// The vectorised row pass against the cells of the model: on random species
// trees and random child rows (ties, negative and unreachable cells, costs
// of both signs and beyond the range of the 32-bit sweep), every version of
// the sweep the processor runs must write the row that offering every
// candidate of every cell gives, and whole runs must give the same report
// with the plain version and the widest. So must the narrowing of rows.
#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recipients/recipient_trees.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/in_process.h"
#include "reconcile/row_pass.h"
#include "reconcile/row_sweep.h"

namespace {

constexpr RowKernel kKernels[] = {RowKernel::Plain, RowKernel::Sse4, RowKernel::Avx2};

const char* kernelName(RowKernel kernel)
{
    return kernel == RowKernel::Plain ? "plain" : kernel == RowKernel::Sse4 ? "SSE4.2" : "AVX2";
}

// Puts the widest version back when a test ends.
class KernelTest : public testing::Test {
protected:
    ~KernelTest() override { useRowKernel(widest); }
    const RowKernel widest = rowKernelInUse();
};

// A random species tree of the given leaves, read and prepared.
struct RandomSpecies {
    RandomSpecies(std::mt19937& rng, int leaves)
    {
        RandomSequence random;
        readInto(trees, randomTimedSpeciesTree(rng, leaves, Lengths::None).newick(true) + "\n(x,y);\n", random);
        prepared = std::make_unique<PreparedSpecies>(*trees.speciesTree, RunSettings{});
    }
    const SpeciesIndex& index() const { return prepared->index(); }

    TreeSet trees;
    std::unique_ptr<PreparedSpecies> prepared;
};

// The transfer searches of one row: a fixed answer per species node.
struct FixedSearch {
    const std::vector<int>& best;
    int bestOut(int s, int& recipient) const
    {
        if (best[s] >= kUnreachableCost) return kUnreachableCost;
        recipient = s;
        return best[s];
    }
};

// A child's rows, its transfer answers and a lower bound of them.
struct ChildRows {
    std::vector<int> cost, sub, best;
    long long low;
};

// The subtree cells that follow from the cost cells of rows.
void fillSubtreeCells(const SpeciesIndex& index, long long loss, ChildRows& rows)
{
    rows.sub.resize(rows.cost.size());
    for (const int s : index.postorder) {
        long long best = rows.cost[s];
        if (!index.isLeaf(s)) best = std::min({best, loss + rows.sub[index.child0[s]], loss + rows.sub[index.child1[s]]});
        rows.sub[s] = static_cast<int>(std::clamp<long long>(best, -kUnreachableCost, kUnreachableCost));
    }
}

// Random cost cells, the subtree cells that follow from them, and random
// transfer answers.
ChildRows randomChild(std::mt19937& rng, const SpeciesIndex& index, long long loss, bool negative)
{
    const int n = index.size();
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    const int spread = std::uniform_int_distribution<int>(1, 3)(rng) == 1 ? 3 : 1000;
    auto cell = [&] {
        if (chance(0.2)) return kUnreachableCost;
        const int value = std::uniform_int_distribution<int>(negative ? -spread : 0, spread)(rng);
        return chance(0.05) ? (negative ? -kUnreachableCost : kUnreachableCost - 1) : value;
    };
    ChildRows rows;
    for (int s = 0; s < n; ++s) {
        rows.cost.push_back(cell());
        rows.best.push_back(cell());
    }
    fillSubtreeCells(index, loss, rows);
    const long long lowest = *std::min_element(rows.best.begin(), rows.best.end());
    // A bound at the cheapest answer, one below it, or none.
    const int kind = std::uniform_int_distribution<int>(0, 2)(rng);
    rows.low = kind == 0 ? lowest : kind == 1 ? lowest - 7 : std::numeric_limits<long long>::min() / 4;
    return rows;
}

// The row as the model gives it: every candidate of every cell offered, the
// cheapest kept; a cell above cap, or at kUnreachableCost or more, unreachable.
std::vector<int> modelRow(const SpeciesIndex& index, const EventCostsWide& costs, const ChildRows& left,
                          const ChildRows& right, long long cap, bool& outOfRange)
{
    const CostRows rows1{left.cost.data(), left.sub.data()}, rows2{right.cost.data(), right.sub.data()};
    std::vector<int> cost(static_cast<size_t>(index.size())), sub(cost.size());
    const long long none = std::min<long long>(cap + 1, kUnreachableCost);
    auto cellCost = [&](int s, int s1, int s2) -> long long {
        long long min = none;
        auto moved = [&](auto child, long long) -> long long {
            return (decltype(child)::value == 1 ? right : left).best[s];
        };
        offerCandidates(s, s1, s2, rows1, rows2, costs, moved,
                        [&](Candidate, long long value) { min = std::min(min, value); });
        return min >= none ? kUnreachableCost : min;
    };
    fillCostRow(index, costs.loss, cost.data(), sub.data(), cellCost, [&] { outOfRange = true; });
    cost.insert(cost.end(), sub.begin(), sub.end());
    return cost;
}

// The row fillCheapestRow writes, cost cells then subtree cells.
std::vector<int> passRow(const PreparedSpecies& species, const EventCostsWide& costs, const ChildRows& left,
                         const ChildRows& right, long long cap, bool& outOfRange, ReachList reach = {})
{
    const SpeciesIndex& index = species.index();
    const CostRows rows1{left.cost.data(), left.sub.data()}, rows2{right.cost.data(), right.sub.data()};
    std::vector<int> cost(static_cast<size_t>(index.size())), sub(cost.size());
    const FixedSearch leftSearch{left.best}, rightSearch{right.best};
    fillCheapestRow(index, SubtreeOrder(index), costs, leftSearch, rightSearch, rows1, rows2, left.low, right.low, cost.data(),
                    sub.data(), [&] { outOfRange = true; }, cap, reach);
    cost.insert(cost.end(), sub.begin(), sub.end());
    return cost;
}

struct CostSetting {
    const char* name;
    EventCostsWide costs;
    bool negative;  // cells and costs below zero, and no cap
};

const CostSetting kCostSettings[] = {
    {"default", {2, 3, 1}, false},
    {"zero", {0, 0, 0}, false},
    {"large", {1 << 26, 1 << 26, 1 << 26}, false},
    {"negative", {-3, -2, -1}, true},
    {"most negative sweep", {-(1 << 26), 5, -(1 << 26)}, true},
    {"beyond the sweep", {(1 << 26) + 1, 3, 1}, false},
    {"far beyond", {2, 2147483647, -2147483647 - 1}, true},
};

TEST_F(KernelTest, EveryVersionWritesTheRowOfTheModel)
{
    std::mt19937 rng(28);
    for (const int leaves : {2, 3, 7, 40, 300}) {
        const RandomSpecies drawn(rng, leaves);
        const PreparedSpecies& species = *drawn.prepared;
        const SpeciesIndex& index = species.index();
        for (const CostSetting& setting : kCostSettings) {
            for (int round = 0; round < 6; ++round) {
                const ChildRows left = randomChild(rng, index, setting.costs.loss, setting.negative),
                                right = randomChild(rng, index, setting.costs.loss, setting.negative);
                const long long cap = setting.negative || round % 2 == 0
                                          ? kUnreachableCost
                                          : std::uniform_int_distribution<int>(0, 2000)(rng);
                bool modelOut = false;
                const std::vector<int> expected = modelRow(index, setting.costs, left, right, cap, modelOut);
                for (const RowKernel kernel : kKernels) {
                    if (!rowKernelRuns(kernel)) continue;
                    SCOPED_TRACE(testing::Message() << leaves << " leaves, " << setting.name << ", round " << round
                                                    << ", cap " << cap << ", " << kernelName(kernel));
                    useRowKernel(kernel);
                    bool passOut = false;
                    const std::vector<int> row = passRow(species, setting.costs, left, right, cap, passOut);
                    ASSERT_EQ(passOut, modelOut);
                    if (!modelOut) {
                        ASSERT_EQ(row, expected);
                    }
                }
            }
        }
    }
}

// The sweep alone, which the pass reads in part: every version the same
// ints as the plain one, also where cells sum past the range of int rows.
TEST_F(KernelTest, EveryVersionSweepsAsThePlainOne)
{
    std::mt19937 rng(6);
    const RandomSpecies species(rng, 500);
    const SpeciesIndex& index = species.index();
    const int n = index.size();
    std::uniform_int_distribution<int> cell(-kUnreachableCost, kUnreachableCost);
    const int costs[] = {0, 1, 3, -2, 1 << 26, -(1 << 26)};
    const int lows[] = {0, 4, 50, kUnreachableCost, -(1 << 30)};
    auto pick = [&](const auto& values) { return values[std::uniform_int_distribution<size_t>(0, std::size(values) - 1)(rng)]; };
    for (int round = 0; round < 40; ++round) {
        std::vector<int> rows[4];
        for (std::vector<int>& row : rows)
            for (int s = 0; s < n; ++s) row.push_back(round % 2 ? cell(rng) : std::uniform_int_distribution<int>(0, 9)(rng));
        const SweepInput in{rows[0].data(),   rows[1].data(),      rows[2].data(),      rows[3].data(),
                            index.child0.data(), index.child1.data(), pick(costs),         pick(costs),
                            pick(costs),      pick(lows),          pick(lows),          round % 4 ? kUnreachableCost : 5};
        std::vector<int> plainCost(n), plainMoves(n);
        useRowKernel(RowKernel::Plain);
        sweepRow(in, n, plainCost.data(), plainMoves.data());
        for (const RowKernel kernel : kKernels) {
            if (!rowKernelRuns(kernel)) continue;
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << kernelName(kernel));
            std::vector<int> cost(n), moves(n);
            useRowKernel(kernel);
            sweepRow(in, n, cost.data(), moves.data());
            ASSERT_EQ(cost, plainCost);
            ASSERT_EQ(moves, plainMoves);
        }
    }
}

// The cheapest cell of a joined row without writing it, bounded a block of
// cells at a time by every version the processor runs where the sums fit in
// ints and a cell at a time where they do not: the cheapest cell of the
// model's row under every cap, the cheapest cell itself and one below it
// among them (where a bound that reaches the cheapest cell exactly must
// still let it through), also when one row is unreachable but at a few
// cells, as a leaf's is.
TEST_F(KernelTest, CheapestJoinedCellIsTheCheapestCellOfTheModel)
{
    std::mt19937 rng(12);
    const RandomSpecies species(rng, 150);
    const SpeciesIndex& index = species.index();
    const int n = index.size();
    for (const CostSetting& setting : kCostSettings) {
        if (setting.negative) continue;  // the bounds hold for costs that are not negative only
        for (int round = 0; round < 40; ++round) {
            ChildRows left = randomChild(rng, index, setting.costs.loss, false);
            const ChildRows right = randomChild(rng, index, setting.costs.loss, false);
            if (round % 3 == 0) {
                for (int& cell : left.cost)
                    if (cell > 2) cell = kUnreachableCost;
                fillSubtreeCells(index, setting.costs.loss, left);
            }
            const FixedSearch leftSearch{left.best}, rightSearch{right.best};
            const CostRows rows1{left.cost.data(), left.sub.data()}, rows2{right.cost.data(), right.sub.data()};
            bool outOfRange = false;
            auto cheapestOfModel = [&](long long cap) {
                const std::vector<int> model = modelRow(index, setting.costs, left, right, cap, outOfRange);
                return *std::min_element(model.begin(), model.begin() + n);
            };
            const int cheapest = cheapestOfModel(kUnreachableCost - 1);
            for (const long long cap : {kUnreachableCost - 1LL, static_cast<long long>(cheapest), cheapest - 1LL,
                                        static_cast<long long>(std::uniform_int_distribution<int>(0, 2000)(rng))}) {
                const int expected = cheapestOfModel(cap);
                for (const RowKernel kernel : kKernels) {
                    if (!rowKernelRuns(kernel)) continue;
                    SCOPED_TRACE(testing::Message() << setting.name << ", round " << round << ", cap " << cap << ", "
                                                    << kernelName(kernel));
                    useRowKernel(kernel);
                    EXPECT_EQ(cheapestJoinedCell(index, setting.costs, leftSearch, rightSearch, rows1, rows2,
                                                 left.low, right.low, cap),
                              expected);
                }
            }
        }
    }
}

// The species nodes at or above a few random ones, by the species
// post-order: what a gene node of that many leaves reaches.
std::vector<char> reachedFrom(std::mt19937& rng, const SpeciesIndex& index, int leaves)
{
    std::vector<char> reached(static_cast<size_t>(index.size()), 0);
    for (int leaf = 0; leaf < leaves; ++leaf)
        for (int s = std::uniform_int_distribution<int>(0, index.size() - 1)(rng); s >= 0; s = index.parent[s])
            reached[s] = 1;
    return reached;
}

// A random child row that is unreachable wherever reached says so, as its
// gene node's row is under costs that are not negative.
ChildRows reachingChild(std::mt19937& rng, const SpeciesIndex& index, long long loss, const std::vector<char>& reached)
{
    ChildRows rows = randomChild(rng, index, loss, false);
    for (int s = 0; s < index.size(); ++s)
        if (!reached[s]) rows.cost[s] = kUnreachableCost;
    fillSubtreeCells(index, loss, rows);
    return rows;
}

// Calls check(species, setting, round) for rounds rounds on species trees of
// 2, 9 and 120 leaves, under each setting whose rows may be worked out over
// lists of cells; stops at a fatal failure.
template <class Check>
void forEveryListedSetting(std::mt19937& rng, int rounds, Check&& check)
{
    for (const int leaves : {2, 9, 120}) {
        const RandomSpecies drawn(rng, leaves);
        for (const CostSetting& setting : kCostSettings) {
            if (setting.negative || !sweepFitsInts(setting.costs)) continue;
            for (int round = 0; round < rounds; ++round) {
                SCOPED_TRACE(testing::Message() << leaves << " leaves, " << setting.name << ", round " << round);
                check(*drawn.prepared, setting, round);
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// A row worked out at the species nodes its children reach alone, by every
// version the processor runs, is the row worked out over every node, which
// is unreachable elsewhere. A reachable cell left out would be unreachable
// here.
TEST_F(KernelTest, ReachableCellsAloneGiveTheWholeRow)
{
    std::mt19937 rng(17);
    forEveryListedSetting(rng, 8, [&](const PreparedSpecies& species, const CostSetting& setting, int round) {
        const SpeciesIndex& index = species.index();
        const int n = index.size();
        const std::vector<char> reached1 = reachedFrom(rng, index, 1 + round % 4),
                                reached2 = reachedFrom(rng, index, 1 + round / 3);
        const ChildRows left = reachingChild(rng, index, setting.costs.loss, reached1),
                        right = reachingChild(rng, index, setting.costs.loss, reached2);
        std::vector<int> reach;
        for (const int s : index.postorder)
            if (reached1[s] || reached2[s]) reach.push_back(s);
        const ReachList list{reach.data(), static_cast<int>(reach.size())};
        const long long cap =
            round % 2 ? kUnreachableCost : std::uniform_int_distribution<int>(0, 2000)(rng);
        for (const RowKernel kernel : kKernels) {
            if (!rowKernelRuns(kernel)) continue;
            SCOPED_TRACE(testing::Message() << "cap " << cap << ", " << kernelName(kernel));
            useRowKernel(kernel);
            bool denseOut = false, sparseOut = false;
            const std::vector<int> whole = passRow(species, setting.costs, left, right, cap, denseOut);
            for (int s = 0; s < n; ++s) {
                if (reached1[s] || reached2[s]) continue;
                ASSERT_EQ(whole[s], kUnreachableCost) << "cost cell " << s;
                ASSERT_EQ(whole[n + s], kUnreachableCost) << "subtree cell " << s;
            }
            ASSERT_EQ(passRow(species, setting.costs, left, right, cap, sparseOut, list), whole);
            ASSERT_EQ(sparseOut, denseOut);
        }
    });
}

// A capped row worked out over the list of the cells whose lower bound lies
// within the cap, by every version the processor runs, is the capped row
// worked out over every node: no cell within the cap is left out, one that
// ties the cap included, and the subtree cells above the list are those of
// the whole row. Caps at the cheapest cell and just above it make ties.
TEST_F(KernelTest, CappedListsGiveTheCappedRow)
{
    std::mt19937 rng(23);
    forEveryListedSetting(rng, 12, [&](const PreparedSpecies& species, const CostSetting& setting, int round) {
        const SpeciesIndex& index = species.index();
        const int n = index.size();
        const ChildRows left = reachingChild(rng, index, setting.costs.loss, reachedFrom(rng, index, 1 + round % 5)),
                        right = reachingChild(rng, index, setting.costs.loss, reachedFrom(rng, index, 1 + round / 2));
        const CostRows rows1{left.cost.data(), left.sub.data()}, rows2{right.cost.data(), right.sub.data()};
        bool outOfRange = false;
        const std::vector<int> uncapped = passRow(species, setting.costs, left, right, kUnreachableCost, outOfRange);
        const int cheapest = *std::min_element(uncapped.begin(), uncapped.begin() + n);
        for (const long long cap : {static_cast<long long>(cheapest), cheapest + 1LL, cheapest + 4LL,
                                    static_cast<long long>(std::uniform_int_distribution<int>(0, 2000)(rng))}) {
            if (cap >= kUnreachableCost) continue;
            std::vector<uint8_t> marks;
            std::vector<int> cells;
            for (const RowKernel kernel : kKernels) {
                if (!rowKernelRuns(kernel)) continue;
                SCOPED_TRACE(testing::Message() << "cap " << cap << ", " << kernelName(kernel));
                useRowKernel(kernel);
                const ReachList list = cellsWithin(index, setting.costs, rows1, rows2, left.low, right.low, cap,
                                                   n + 1, marks, cells);
                ASSERT_TRUE(list.sparse());
                bool denseOut = false, listOut = false;
                const std::vector<int> whole = passRow(species, setting.costs, left, right, cap, denseOut);
                std::vector<char> listed(static_cast<size_t>(n), 0);
                for (int k = 0; k < list.count; ++k) listed[list.cells[k]] = 1;
                for (int s = 0; s < n; ++s) {
                    if (whole[s] > cap) continue;
                    ASSERT_TRUE(listed[s]) << "cell " << s << " costs " << whole[s];
                }
                ASSERT_EQ(passRow(species, setting.costs, left, right, cap, listOut, list), whole);
                ASSERT_EQ(listOut, denseOut);
                // With fewer cells than the limit allows, none.
                ASSERT_FALSE(cellsWithin(index, setting.costs, rows1, rows2, left.low, right.low, cap, list.count,
                                         marks, cells)
                                 .sparse());
            }
        }
    });
}

// Rows narrowed to 16-bit cells and widened back, by every version the
// processor runs: cells below the cap stay, the others read as
// unreachable, whatever the length of the row.
TEST_F(KernelTest, NarrowedRowsWidenToTheCellsBelowTheCap)
{
    std::mt19937 rng(8);
    const int edges[] = {0, 1, 65534, 65535, 65536, 1 << 20, kUnreachableCost};
    for (const int n : {1, 15, 16, 37, 1000}) {
        std::vector<int> row;
        for (int s = 0; s < n; ++s)
            row.push_back(s % 3 ? edges[static_cast<size_t>(s) % std::size(edges)]
                                : std::uniform_int_distribution<int>(0, kUnreachableCost)(rng));
        std::vector<NarrowCell> expectedNarrow;
        std::vector<int> expectedWide;
        for (const int cell : row) {
            expectedNarrow.push_back(static_cast<NarrowCell>(std::min(cell, narrowCap)));
            expectedWide.push_back(cell < narrowCap ? cell : kUnreachableCost);
        }
        for (const RowKernel kernel : kKernels) {
            if (!rowKernelRuns(kernel)) continue;
            SCOPED_TRACE(testing::Message() << n << " cells, " << kernelName(kernel));
            useRowKernel(kernel);
            std::vector<int> wide = row, widened(static_cast<size_t>(n), -1);
            std::vector<NarrowCell> narrow(static_cast<size_t>(n));
            narrowRow(wide.data(), narrow.data(), n);
            EXPECT_EQ(narrow, expectedNarrow);
            EXPECT_EQ(wide, expectedWide);
            widenRow(narrow.data(), widened.data(), n);
            EXPECT_EQ(widened, expectedWide);
        }
    }
}

class PlainRowsRunTest : public EngineTest {
protected:
    ~PlainRowsRunTest() override { useRowKernel(widest); }
    const RowKernel widest = rowKernelInUse();
};

// Whole runs, rooted and unrooted, under both rules and a distance-dependent
// transfer cost: the plain version's report is the widest version's.
TEST_F(PlainRowsRunTest, ReportsAreTheSame)
{
    std::mt19937 rng(3);
    const ModelTree speciesTree = randomTimedSpeciesTree(rng, 60, Lengths::Distinct);
    std::string input = speciesTree.newick(true) + "\n";
    for (int g = 0; g < 6; ++g) input += (g % 2 ? "[&U]" : "") + randomGeneTree(rng, 40, speciesTree).newick(false) + "\n";
    const ModelCosts costCases[] = {{2, 3, 1, 0, 10, 1}, {1, 1, 1, 1, 2, 1}, {0, 0, 0, 0, 10, 1}};
    for (const ModelCosts& costs : costCases) {
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            SCOPED_TRACE(testing::Message() << "D " << costs.duplication << " T " << costs.transfer << " L "
                                            << costs.loss << " type " << costs.type
                                            << (rule == RecipientRule::Time ? ", time" : ", incomparable"));
            settings.recipients = rule;
            apply(costs, 11);
            useRowKernel(RowKernel::Plain);
            const std::string plain = runEngine(input);
            apply(costs, 11);
            useRowKernel(widest);
            EXPECT_EQ(runEngine(input), plain);
        }
    }
}

}  // namespace

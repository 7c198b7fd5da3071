// Rows computed over the species nodes their gene node reaches against rows
// computed over every species node: the sets of the reachable nodes against
// the ancestors of the leaves' species found one by one, and the tables and
// whole runs, which must agree cell for cell and byte for byte whichever
// rows go over their reachable cells (all, those the program chooses,
// none), rooted and unrooted, under both rules, with zero, negative and
// varying transfer costs, with several gene leaves on one species, in ints
// and in narrow cells.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/traversal.h"
#include "reconcile/GeneRows.h"
#include "reconcile/ReachableCells.h"
#include "reconcile/in_process.h"
#include "recipients/recipient_trees.h"

namespace {

// Reconcilers that compute the rows they reach alone as use says, in ints
// or trying narrow cells first.
ConfiguredReconcilers reaching(ReachableCells::Use use, bool narrow)
{
    return ConfiguredReconcilers([use, narrow](Reconciler& engine) {
        engine.computeReachableCells(use);
        if (narrow) engine.narrowSmallTables();
        else engine.keepIntCells();
    });
}

// With every cost at zero every reachable cell ties; with negative ones the
// unreachable cells are not kUnreachableCost, and every row goes over all cells.
const CostCase kReachCosts[] = {
    {"defaults", {2, 3, 1, 0, 10, 1}},
    {"all free", {0, 0, 0, 0, 10, 1}},
    {"free transfers", {2, 0, 1, 0, 10, 1}},
    {"varying transfers", {2, 3, 1, 1, 3, 1}},
    {"negative extra transfer costs", {2, 1, 1, 1, 2, -4}},
    {"negative losses", {3, 4, -1, 0, 10, 1}},
    {"negative transfers", {3, -2, 1, 0, 10, 1}},
};

class ReachableRows : public EngineTest {
protected:
    std::string run(const std::string& input, const ModelCosts& costs, unsigned int seed,
                    const TreeEngineKind& engines)
    {
        apply(costs, seed);
        TreeSet trees;
        readInto(trees, input, random);
        return reportOf(trees, settings, random, {}, engines);
    }

    void expectAsEveryCell(const std::string& input, unsigned int seed)
    {
        using Use = ReachableCells::Use;
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            settings.recipients = rule;
            for (const CostCase& c : kReachCosts) {
                for (const bool narrow : {false, true}) {
                    SCOPED_TRACE(testing::Message() << (rule == RecipientRule::Time ? "time" : "incomparable")
                                                    << " rule, " << c.name << (narrow ? ", narrow cells" : ""));
                    const std::string dense = run(input, c.costs, seed, reaching(Use::Never, narrow));
                    ASSERT_EQ(run(input, c.costs, seed, reaching(Use::Always, narrow)), dense);
                    ASSERT_EQ(run(input, c.costs, seed, reaching(Use::Measured, narrow)), dense);
                }
            }
        }
    }
};

// Every cell of every row, cost and subtree cells, of each tree as it was
// rooted last: under negative costs too, where the cells no gene leaf
// reaches are not all unreachable; and in narrow cells, where the rows over
// few species nodes are packed (read cell by cell, after a rerooting too).
TEST_F(ReachableRows, TablesAsEveryCell)
{
    using Use = ReachableCells::Use;
    const struct {
        const char* name;
        Use use;
        bool narrow;
    } kReached[] = {{"every set", Use::Always, false},
                    {"every set, narrow cells", Use::Always, true},
                    {"measured sets, narrow cells", Use::Measured, true}};
    for (unsigned int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomGeneInput(rng, seed % 2 ? 5 : 50, 25, 3);
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            settings.recipients = rule;
            for (const CostCase& c : kReachCosts) {
                for (const auto& reaching : kReached) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << c.name << ", " << reaching.name << "\n"
                                                    << input);
                    apply(c.costs, seed);
                    OneTree dense(input, settings, random), sparse(input, settings, random);
                    Reconciler every(dense.settings, *dense.species, size_t(1) << 30),
                        reached(sparse.settings, *sparse.species, size_t(1) << 30);
                    every.computeReachableCells(Use::Never);
                    every.keepIntCells();
                    reached.computeReachableCells(reaching.use);
                    if (reaching.narrow) reached.narrowSmallTables();
                    RandomSequence first(seed), second(seed);
                    for (size_t t = 0; t < dense.trees.geneTrees.size(); ++t) {
                        every.reconcile(*dense.trees.geneTrees[t], static_cast<int>(t), first);
                        reached.reconcile(*sparse.trees.geneTrees[t], static_cast<int>(t), second);
                        const FinishedCostRows expected = every.lastRows(), rows = reached.lastRows();
                        const int n = dense.species->index().size();
                        for (int g = 0; g < expected.geneNodes(); ++g)
                            for (int s = 0; s < n; ++s) {
                                ASSERT_EQ(rows.cost(g, s), expected.cost(g, s)) << "tree " << t << ", cell " << g << " " << s;
                                ASSERT_EQ(rows.sub(g, s), expected.sub(g, s)) << "tree " << t << ", cell " << g << " " << s;
                            }
                    }
                }
            }
        }
    }
}

TEST_F(ReachableRows, ReportAsEveryCellOnRandomTrees)
{
    for (unsigned int seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(seed);
        // Few species for many genes, or many species that the genes touch in part.
        const int speciesLeaves = seed % 2 ? std::uniform_int_distribution<int>(2, 6)(rng) : 60;
        const std::string input = randomGeneInput(rng, speciesLeaves, 25, 4);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        expectAsEveryCell(input, seed);
    }
}

// The rooting search with caps and lists of the cells within them against
// the search of every rooting in full: the same cheapest cost, count of
// equally cheap rootings and rooting kept, on unrooted trees over few and
// many species, under costs where rootings tie (all free, free losses) and
// where they seldom do.
TEST_F(ReachableRows, CappedRootingsAsTheUnboundedSearch)
{
    using Use = ReachableCells::Use;
    const ModelCosts costSettings[] = {
        {2, 3, 1, 0, 10, 1}, {0, 0, 0, 0, 10, 1}, {2, 3, 0, 0, 10, 1}, {1, 9, 2, 0, 10, 1}, {4, 1, 1, 0, 10, 1},
    };
    for (unsigned int seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomGeneInput(rng, seed % 2 ? 4 : 40, 30, 4);
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            settings.recipients = rule;
            for (const ModelCosts& costs : costSettings) {
                SCOPED_TRACE(testing::Message() << "seed " << seed << ", costs " << costs.duplication << " "
                                                << costs.transfer << " " << costs.loss << "\n" << input);
                apply(costs, seed);
                for (const Use use : {Use::Always, Use::Measured}) {
                    OneTree full(input, settings, random), capped(input, settings, random);
                    Reconciler unbounded(full.settings, *full.species, size_t(1) << 30),
                        search(capped.settings, *capped.species, size_t(1) << 30);
                    unbounded.searchRootingsUnbounded();
                    unbounded.computeReachableCells(Use::Never);
                    search.computeReachableCells(use);
                    RandomSequence first(seed), second(seed);
                    for (size_t t = 0; t < full.trees.geneTrees.size(); ++t) {
                        const int number = static_cast<int>(t);
                        const TreeReconciliation expected = unbounded.reconcile(*full.trees.geneTrees[t], number, first);
                        const TreeReconciliation found = search.reconcile(*capped.trees.geneTrees[t], number, second);
                        SCOPED_TRACE(testing::Message() << "tree " << t << (use == Use::Always ? ", every list" : ""));
                        ASSERT_EQ(found.cost, expected.cost);
                        ASSERT_EQ(found.optimalRoots, expected.optimalRoots);
                        ASSERT_EQ(found.rootedAbove, expected.rootedAbove);
                    }
                }
            }
        }
    }
}

// The species nodes the sets hold, against a scan of every species node for
// the leaves below each gene node; a set of the measured use is kept only
// when it and its descendants' are small.
TEST(ReachableCellsTest, AreTheAncestorsOfTheLeavesSpecies)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 12; ++round) {
        const ModelTree species = randomTimedSpeciesTree(rng, round % 3 == 0 ? 3 : 90, Lengths::Distinct);
        const std::string input =
            species.newick(true) + "\n" + randomGeneTree(rng, std::uniform_int_distribution<int>(2, 40)(rng), species).newick(false) + "\n";
        RandomSequence random;
        OneTree one(input, RunSettings{}, random);
        GeneTree& tree = one.tree();
        GeneRows rows(*one.species, 1);
        rows.prepare(tree, 0);
        const SpeciesIndex& index = one.species->index();
        const int n = index.size();
        std::vector<int> rank(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) rank[index.postorder[k]] = k;
        ReachableCells always(index, rank), measured(index, rank);
        always.build(tree, ReachableCells::Use::Always);
        measured.build(tree, ReachableCells::Use::Measured);
        std::vector<std::vector<int>> leafSpecies(tree.nodes.size());
        forEachPostOrder(tree.root, [&](GeneNode* g) {
            std::vector<int>& below = leafSpecies[g->idx];
            if (g->isLeaf()) below = {g->primaryMapping->idx};
            for (int k = 0; k < (g->isLeaf() ? 0 : 2); ++k)
                for (const int s : leafSpecies[g->child(k)->idx]) below.push_back(s);
            std::vector<int> expected;
            for (const int s : index.postorder)
                if (std::any_of(below.begin(), below.end(), [&](int l) { return index.isAncestorOrSelf(s, l); }))
                    expected.push_back(s);
            SCOPED_TRACE(testing::Message() << "round " << round << ", gene node " << g->idx);
            const ReachList set = always.of(g->idx);
            ASSERT_TRUE(set.sparse());
            ASSERT_EQ(std::vector<int>(set.cells, set.cells + set.count), expected);
            const bool childrenKept = g->isLeaf() || (measured.of(g->child(0)->idx).sparse() &&
                                                      measured.of(g->child(1)->idx).sparse());
            const bool small = static_cast<int>(expected.size()) < n / ReachableCells::sparseShare;
            if (measured.of(g->idx).sparse()) {
                ASSERT_TRUE(childrenKept && small);
                ASSERT_EQ(measured.of(g->idx).count, set.count);
            }
        });
    }
}

// Rows stored through the packed cells and read back by every reader, with
// room for only some of the sets: a row whose set lies beyond the packed
// cells is stored whole in the tables, the others packed.
TEST(PackedRowsTest, RowsBeyondThePackedCellsAreStoredWhole)
{
    std::mt19937 rng(7);
    const ModelTree species = randomTimedSpeciesTree(rng, 60, Lengths::Distinct);
    const std::string input = species.newick(true) + "\n" + randomGeneTree(rng, 30, species).newick(false) + "\n";
    RandomSequence random;
    OneTree one(input, RunSettings{}, random);
    GeneTree& tree = one.tree();
    const SpeciesIndex& index = one.species->index();
    const int n = index.size();
    std::vector<int> rank(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) rank[index.postorder[k]] = k;
    ReachableCells sets(index, rank);
    GeneRows rows(*one.species, 1, &sets);
    rows.prepare(tree, 0, true);
    sets.build(tree, ReachableCells::Use::Always);
    const size_t room = sets.keptCells() / 2;
    rows.tables.fitPacked(room);
    auto cellOf = [&](int g, int s, int k) {
        const ReachList set = sets.of(g);
        return std::find(set.cells, set.cells + set.count, s) == set.cells + set.count ? kUnreachableCost
                                                                                      : 100 * g + 3 * s + k;
    };
    int packedRows = 0, wholeRows = 0;
    forEachPostOrder(tree.root, [&](GeneNode* node) {
        if (node->isLeaf()) return;
        const int g = node->idx;
        int* cost = rows.costOut(g, rows.tables.widened);
        int* sub = rows.subOut(g, rows.tables.widened);
        for (int s = 0; s < n; ++s) {
            cost[s] = cellOf(g, s, 0);
            sub[s] = cellOf(g, s, 1);
        }
        rows.store(g, rows.tables.widened);
        const bool fits = sets.placeOf(g) + static_cast<size_t>(sets.of(g).count) <= room;
        ASSERT_EQ(rows.tables.narrowRows(rows.rowOf[g], g, &sets).packed.sparse(), fits) << "gene node " << g;
        ++(fits ? packedRows : wholeRows);
    });
    ASSERT_GT(packedRows, 0);
    ASSERT_GT(wholeRows, 0);
    const FinishedCostRows finished = rows.finished();
    for (GeneNode* node : tree.nodes) {
        if (node->isLeaf()) continue;
        const int g = node->idx;
        const CostRows widened = rows.rowsOf(g, 0);
        const CellRows cells = rows.cellsOf(g, 1);
        for (int s = 0; s < n; ++s) {
            SCOPED_TRACE(testing::Message() << "gene node " << g << ", species node " << s);
            ASSERT_EQ(widened.cost[s], cellOf(g, s, 0));
            ASSERT_EQ(widened.sub[s], cellOf(g, s, 1));
            ASSERT_EQ(cells.cost[s], cellOf(g, s, 0));
            ASSERT_EQ(cells.sub[s], cellOf(g, s, 1));
            ASSERT_EQ(rows.cost(g, s), cellOf(g, s, 0));
            ASSERT_EQ(finished.sub(g, s), cellOf(g, s, 1));
        }
    }
}

}  // namespace

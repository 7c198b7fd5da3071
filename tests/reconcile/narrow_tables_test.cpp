// Tables of 16-bit cells against tables of ints: whole runs must agree byte
// for byte (reports, family tables, the optimal reconciliations' supports,
// samples and medians), on random trees and costs, rooted and unrooted,
// also where the cheapest reconciliation passes what 16 bits hold and the
// tree is done again in ints, where costs are negative, where a tree's rows
// are computed on several threads and where its tables keep checkpoints.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "e2e/run_binary.h"
#include "reconcile/in_process.h"
#include "recipients/recipient_trees.h"

namespace {

// Reconcilers whose tables keep ints, or try narrow cells first however
// small the tables.
ConfiguredReconcilers chosenCells(bool narrow)
{
    return ConfiguredReconcilers([narrow](Reconciler& engine) {
        if (narrow) engine.narrowSmallTables();
        else engine.keepIntCells();
    });
}

const struct {
    const char* name;
    ModelCosts costs;
} kNarrowCosts[] = {
    {"defaults", {2, 3, 1, 0, 10, 1}},
    {"free losses", {2, 1, 0, 0, 10, 1}},
    {"all free", {0, 0, 0, 0, 10, 1}},
    {"varying transfers", {2, 3, 1, 1, 3, 1}},
    // Trees of three events and more cost 65535 or more: done again in ints.
    {"beyond 16 bits", {30000, 40000, 20000, 0, 10, 1}},
    // About the cap: some trees below it, some beyond.
    {"about the cap", {900, 1400, 600, 2, 2, 3}},
    {"negative extra transfer costs", {2, 1, 1, 1, 2, -4}},
    {"negative losses", {3, 4, -1, 0, 10, 1}},
};

class NarrowTables : public EngineTest {
protected:
    // The report, and the files of the optimal reconciliations when space.
    std::string run(const std::string& input, const ModelCosts& costs, unsigned int seed, bool space,
                    const TreeEngineKind& engines)
    {
        apply(costs, seed);
        TreeSet trees;
        readInto(trees, input, random);
        RunSettings run = settings;
        OutputFileNames names;
        const std::string dir = makeTempDir();
        const char* outputs[] = {"--family-table", "--support", "--sample-file", "--median"};
        if (space) {
            run.space.supports = run.space.median = true;
            run.space.samples = 3;
            for (const char* option : outputs) names.of(option) = dir + "/" + (option + 2);
        }
        std::string text = reportOf(trees, run, random, names, engines);
        if (space)
            for (const char* option : outputs) text += std::string("== ") + option + "\n" + readFile(dir + "/" + (option + 2));
        EXPECT_EQ(system(("rm -rf " + dir).c_str()), 0);
        return text;
    }

    // With large, the program's own engine too, which tries narrow cells
    // first for large tables only.
    void expectAsIntCells(const std::string& input, unsigned int seed, bool space, bool large = false)
    {
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            settings.recipients = rule;
            for (const auto& c : kNarrowCosts) {
                SCOPED_TRACE(testing::Message() << (rule == RecipientRule::Time ? "time" : "incomparable")
                                                << " rule, " << c.name);
                const std::string ints = run(input, c.costs, seed, space, chosenCells(false));
                ASSERT_EQ(run(input, c.costs, seed, space, chosenCells(true)), ints);
                if (large) {
                    ASSERT_EQ(run(input, c.costs, seed, space, reconcilers()), ints) << "the program's engine";
                }
            }
        }
    }
};

TEST_F(NarrowTables, ReportAsIntCellsOnRandomTrees)
{
    for (unsigned int seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomGeneInput(rng, std::uniform_int_distribution<int>(2, 30)(rng), 40, 4);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        expectAsIntCells(input, seed, false);
    }
}

TEST_F(NarrowTables, OptimalReconciliationsAsIntCells)
{
    for (unsigned int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        const std::string input = randomGeneInput(rng, std::uniform_int_distribution<int>(2, 8)(rng), 12, 3);
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        expectAsIntCells(input, seed, true);
    }
}

// A lone tree whose tables take several MiB has its rows computed on
// several threads, and the program's engine tries narrow cells for it;
// the costs of a tree of 300 leaves pass 16 bits under the high ones.
TEST_F(NarrowTables, RowsOnThreadsAsIntCells)
{
    std::mt19937 rng(41);
    const ModelTree species = randomTimedSpeciesTree(rng, 900, Lengths::Distinct);
    const std::string gene = randomGeneTree(rng, 300, species).newick(false) + "\n";
    settings.threads = 4;
    for (const char* rooting : {"", "[&U]"}) {
        SCOPED_TRACE(*rooting ? "unrooted" : "rooted");
        expectAsIntCells(species.newick(true) + "\n" + rooting + gene, 3, false, true);
    }
}

}  // namespace

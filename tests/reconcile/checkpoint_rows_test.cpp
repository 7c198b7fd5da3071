// Trees whose tables do not fit keep the rows of checkpoints only and
// compute the others again in the back-track: the report must be the one of
// the whole tables byte for byte, at the least memory that mode takes and
// with room to spare, for random shapes and chains, every transfer-cost
// type and both recipient rules. Unrooted trees among them keep the whole
// tables, as the rooting search reads every row.
#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "io/tree_text.h"
#include "reconcile/CheckpointPlan.h"
#include "reconcile/in_process.h"
#include "recipients/recipient_trees.h"

namespace {

// A reconciler for each tree, trying narrow cells first however small the
// tables, with the memory for the least rows the checkpoints of that tree
// need and `share` of the rest of its rows, in cells of the width its pass
// tries first, or in ints when intRows.
class CheckpointedEngine final : public TreeEngine {
public:
    CheckpointedEngine(const RunSettings& settings, const PreparedSpecies& species, double share, bool intRows)
        : settings(settings), species(species), share(share), intRows(intRows)
    {
    }

    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random) override
    {
        for (size_t i = 0; i < tree.nodes.size(); ++i) tree.nodes[i]->idx = static_cast<int>(i);
        const size_t n = static_cast<size_t>(species.index().size());
        const size_t inner = tree.nodes.size() / 2;
        const size_t least = static_cast<size_t>(leastCheckpointRows(tree));
        const size_t rows = least + static_cast<size_t>(share * static_cast<double>(inner > least ? inner - least : 0));
        Reconciler probe(settings, species, 0);
        probe.narrowSmallTables();
        const size_t cell = intRows ? sizeof(int) : probe.firstCellBytes(tree);
        // The rows take three quarters of the memory.
        const size_t memory = ((rows * 2 * cell * n + CostTables::bytesFor(1, n, cell)) / 3 + 1) * 4;
        engine = std::make_unique<Reconciler>(settings, species, memory);
        engine->narrowSmallTables();
        return engine->reconcile(tree, number, random);
    }
    void releaseLargeTables() override {}
    void releaseTables() override {}

private:
    const RunSettings& settings;
    const PreparedSpecies& species;
    const double share;
    const bool intRows;
    std::unique_ptr<Reconciler> engine;
};

class CheckpointedEngines final : public TreeEngineKind {
public:
    CheckpointedEngines(double share, bool intRows) : share(share), intRows(intRows) {}
    std::unique_ptr<TreeEngine> make(const RunSettings& settings, const PreparedSpecies& species,
                                     size_t) const override
    {
        return std::make_unique<CheckpointedEngine>(settings, species, share, intRows);
    }
    size_t tableBytes(size_t geneNodes, size_t speciesNodes) const override
    {
        return Reconciler::tableBytes(geneNodes, speciesNodes);
    }

private:
    const double share;
    const bool intRows;
};

// A chain: every inner node has a leaf as one child, the deeper chain as the other.
std::string chainOver(std::mt19937& rng, const ModelTree& species, int leaves)
{
    std::vector<std::string> names;
    for (int v = 0; v < species.size(); ++v)
        if (species.isLeaf(v)) names.push_back(species.names[static_cast<size_t>(v)]);
    std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
    std::string tree = names[pick(rng)];
    for (int i = 1; i < leaves; ++i)
        tree = i % 3 ? "(" + tree + "," + names[pick(rng)] + ")" : "(" + names[pick(rng)] + "," + tree + ")";
    return tree + ";";
}

const struct {
    ModelCosts costs;
    bool intRows;  // whether the memory is measured in rows of ints
} kCheckpointCosts[] = {
    {{2, 3, 1, 0, 10, 1}, false}, {{2, 1, 0, 0, 10, 1}, false}, {{0, 0, 0, 0, 10, 1}, false},
    {{2, 2, 1, 1, 4, -2}, false}, {{2, 3, 1, 2, 1, -1}, false},
    // Beyond what 16-bit cells hold: the pass is done again in ints.
    {{3000, 4000, 2000, 0, 10, 1}, true},
};

class CheckpointRows : public EngineTest {
protected:
    void expectAsWholeTables(const std::string& input, unsigned int seed)
    {
        for (const RecipientRule rule : {RecipientRule::Time, RecipientRule::Incomparable}) {
            settings.recipients = rule;
            for (const auto& [costs, intRows] : kCheckpointCosts) {
                SCOPED_TRACE(testing::Message() << (rule == RecipientRule::Time ? "time" : "incomparable")
                                                << " rule, type " << costs.type << " costs " << costs.duplication
                                                << ' ' << costs.transfer << ' ' << costs.loss);
                apply(costs, seed);
                const std::string whole = runEngine(input);
                for (double share : {0.0, 0.5}) {
                    apply(costs, seed);
                    TreeSet trees;
                    readInto(trees, input, random);
                    ASSERT_EQ(reportOf(trees, settings, random, {}, CheckpointedEngines(share, intRows)), whole)
                        << "share " << share;
                }
            }
        }
    }
};

TEST_F(CheckpointRows, ReportAsTheWholeTablesOnRandomTreesAndChains)
{
    for (unsigned int seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        const ModelTree species =
            randomTimedSpeciesTree(rng, std::uniform_int_distribution<int>(20, 60)(rng), Lengths::Distinct);
        std::string input = species.newick(true) + "\n";
        input += randomGeneTree(rng, std::uniform_int_distribution<int>(60, 160)(rng), species).newick(false) + "\n";
        input += chainOver(rng, species, std::uniform_int_distribution<int>(60, 160)(rng)) + "\n";
        input += "[&U]" + randomGeneTree(rng, 40, species).newick(false) + "\n";
        input += randomGeneTree(rng, 2, species).newick(false) + "\n";
        SCOPED_TRACE(testing::Message() << "seed " << seed << "\n" << input);
        expectAsWholeTables(input, seed);
    }
}

// The rows a plan keeps, at least and first come.
int keptRows(const CheckpointPlan& plan)
{
    return static_cast<int>(std::count(plan.kept.begin(), plan.kept.end(), 1)) + plan.extraRows;
}

// The least rows are a plan's, and one row fewer has none; more rows keep more.
TEST(CheckpointPlan, TheLeastRowsAreTheSmallestPlan)
{
    std::mt19937 rng(3);
    for (int leaves : {2, 3, 10, 100, 1000}) {
        for (const bool chain : {false, true}) {
            SCOPED_TRACE(testing::Message() << leaves << " leaves" << (chain ? ", chain" : ""));
            std::string text = "t0";
            for (int i = 1; i < leaves; ++i) text = "(" + text + ",t" + std::to_string(i) + ")";
            std::unique_ptr<GeneTree> tree = geneTree(chain ? text + ";" : randomNewick(rng, leaves));
            for (size_t i = 0; i < tree->nodes.size(); ++i) tree->nodes[i]->idx = static_cast<int>(i);
            const int least = leastCheckpointRows(*tree);
            EXPECT_FALSE(planCheckpoints(*tree, least - 1));
            const std::optional<CheckpointPlan> plan = planCheckpoints(*tree, least);
            ASSERT_TRUE(plan);
            EXPECT_EQ(plan->rows, least);
            EXPECT_TRUE(plan->kept[static_cast<size_t>(tree->root->idx)]);
            const std::optional<CheckpointPlan> roomy = planCheckpoints(*tree, least + 50);
            ASSERT_TRUE(roomy);
            EXPECT_GE(keptRows(*roomy), keptRows(*plan) + 50);
        }
    }
    // A chain of 1000 inner nodes needs about twice the square root of twice that.
    std::string text = "t0";
    for (int i = 1; i <= 1000; ++i) text = "(" + text + ",t" + std::to_string(i) + ")";
    std::unique_ptr<GeneTree> chain = geneTree(text + ";");
    for (size_t i = 0; i < chain->nodes.size(); ++i) chain->nodes[i]->idx = static_cast<int>(i);
    EXPECT_LE(leastCheckpointRows(*chain), 95);
}

}  // namespace

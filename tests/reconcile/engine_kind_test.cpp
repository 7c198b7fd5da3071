// A run reconciles its trees with engines of the kind it is given, on the
// calling thread and on the workers alike: only then does a run with the
// reference engine check the program's engine at all.
#include <atomic>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "reconcile/dtl_model.h"
#include "reconcile/in_process.h"
#include "reconcile/reference/ReferenceEngine.h"

namespace {

// The reference engine, counting the trees its engines reconcile.
class CountingEngine final : public TreeEngine {
public:
    CountingEngine(std::unique_ptr<TreeEngine> inner, std::atomic<int>& trees) : inner(std::move(inner)), trees(trees) {}

    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random) override
    {
        // Engines on several threads share this counter, hence the atomic.
        ++trees;
        return inner->reconcile(tree, number, random);
    }
    void releaseLargeTables() override { inner->releaseLargeTables(); }
    void releaseTables() override { inner->releaseTables(); }

private:
    std::unique_ptr<TreeEngine> inner;
    std::atomic<int>& trees;
};

// Engines made by one kind all count into its trees member by reference, so the kind must outlive
// them.
class CountingKind final : public TreeEngineKind {
public:
    std::unique_ptr<TreeEngine> make(const RunSettings& settings, const PreparedSpecies& species,
                                     size_t memoryForTables) const override
    {
        return std::make_unique<CountingEngine>(referenceEngines().make(settings, species, memoryForTables), trees);
    }
    // Forwarded unchanged, so a run sees the table sizes of the engine that does the work.
    size_t tableBytes(size_t geneNodes, size_t speciesNodes) const override
    {
        return referenceEngines().tableBytes(geneNodes, speciesNodes);
    }

    // Mutable because make is const yet hands out a reference that the engines increment.
    mutable std::atomic<int> trees{0};
};

TEST(EngineKind, EveryTreeOfARunIsReconciledByTheKindGiven)
{
    std::mt19937 rng(5);
    const ModelTree species = randomSpeciesTree(rng, 6, true);
    std::string input = species.newick(true) + "\n";
    const int geneTrees = 7;
    for (int t = 0; t < geneTrees; ++t)
        input += std::string(t % 2 ? "[&U]" : "") + randomGeneTree(rng, 8, species).newick(false) + "\n";
    SCOPED_TRACE(input);
    // One thread keeps the work on the calling thread; three bring in the workers.
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        RunSettings settings;
        settings.threads = threads;
        TreeSet programTrees, referenceTrees;
        RandomSequence random(9);
        readInto(programTrees, input, random);
        const std::string program = reportOf(programTrees, settings, random);
        // Back to the seed used for the first reading, so both runs start from the same random
        // sequence and their reports can be compared.
        random.seed(9);
        readInto(referenceTrees, input, random);
        // Made anew for each thread count, so the counter starts at zero.
        const CountingKind counting;
        EXPECT_EQ(reportOf(referenceTrees, settings, random, {}, counting), program);
        // Equal reports alone would not show which engine ran. The count does: seven means that
        // each gene tree, rooted or marked [&U], went through the given kind once.
        EXPECT_EQ(counting.trees, geneTrees);
    }
}

}  // namespace

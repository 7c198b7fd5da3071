// Runs the reconciliation inside the test process on valid input, with the
// settings of one case, and reads back its report.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunSettings.h"
#include "base/RandomSequence.h"
#include "output/OutputFileNames.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/ReconciliationConsumer.h"
#include "reconcile/Reconciler.h"
#include "reconcile/TreeEngine.h"
#include "reconcile/dtl_model.h"
#include "tree/TreeSet.h"

// Reads the input into trees, drawing from random for multifurcations.
void readInto(TreeSet& trees, const std::string& input, RandomSequence& random);

// Reconciles every gene tree of trees with engines of the kind given; the
// report text. The outputs named in files are written too.
std::string reportOf(TreeSet& trees, const RunSettings& settings, RandomSequence& random,
                     const OutputFileNames& files = {}, const TreeEngineKind& engines = reconcilers());

// Reconcilers each set up by configure once made: the program's engine with
// the choices the tests compare.
class ConfiguredReconcilers final : public TreeEngineKind {
public:
    explicit ConfiguredReconcilers(std::function<void(Reconciler&)> configure) : configure(std::move(configure)) {}
    std::unique_ptr<TreeEngine> make(const RunSettings& settings, const PreparedSpecies& species,
                                     size_t memoryForTables) const override
    {
        auto engine = std::make_unique<Reconciler>(settings, species, memoryForTables);
        configure(*engine);
        return engine;
    }
    size_t tableBytes(size_t geneNodes, size_t speciesNodes) const override
    {
        return Reconciler::tableBytes(geneNodes, speciesNodes);
    }
    size_t threadBytes(const PreparedSpecies& species) const override { return Reconciler::threadBytes(species); }

private:
    std::function<void(Reconciler&)> configure;
};

// The input of a random run: a timed species tree of speciesLeaves leaves,
// then geneTrees gene trees of 2 to geneLeaves leaves, each unrooted at random.
std::string randomGeneInput(std::mt19937& rng, int speciesLeaves, int geneLeaves, int geneTrees);

// A test that reconciles in the process: quiet settings with the default
// costs, and the run's sequence.
class EngineTest : public testing::Test {
protected:
    // Sets the costs and seeds the run's sequence.
    void apply(const ModelCosts& costs, unsigned int seed);
    // Reads the input into a fresh tree set and reconciles it; the report
    // text. With reference set, the reference engine reconciles, which
    // scans for transfer recipients, keeps every cell's event and tours every
    // rooting. With familyTable set, the report is followed by the family table.
    std::string runEngine(const std::string& input, bool summary = false, bool reference = false,
                          bool familyTable = false);

    RunSettings settings;
    RandomSequence random{1};
};

// The gene tree in its current shape, in pre-order from its root.
ModelTree modelOf(GeneTree& tree);

// A species tree and one gene tree read, the gene leaves mapped by name, and
// the species prepared, for engines that a test makes itself.
struct OneTree {
    OneTree(const std::string& input, const RunSettings& settings, RandomSequence& random);

    TreeSet trees;
    RunSettings settings;  // those given, the leaves mapped by name
    std::unique_ptr<PreparedSpecies> species;
    GeneTree& tree() { return *trees.geneTrees[0]; }
};

// Keeps every tree's reconciliation with the tree as reconciled.
class Keeper : public ReconciliationConsumer {
public:
    void speciesPrepared(const SpeciesTree& tree) override { species = &tree; }
    void start(const TreeSet&, size_t) override {}
    void prepare(TreeResult&) const override {}
    void consume(TreeResult& result) override;
    void finish() override {}

    const SpeciesTree* species = nullptr;
    std::vector<TreeReconciliation> trees;
    std::vector<ModelTree> models;  // the gene trees as reconciled (rerooted when unrooted)
    std::vector<std::map<const GeneNode*, int>> modelIndex;
};

// One reported gene tree.
struct ReportedTree {
    int cost = -1, duplications = -1, transfers = -1, losses = -1;
    std::string geneNewick;  // the line after the gene-tree label
    std::vector<std::string> lines;  // the lines between "Reconciliation:" and the cost line
};

std::vector<ReportedTree> parseReport(const std::string& report);

// The total line of summary mode as its four numbers.
struct ReportedTotal {
    int cost = -1, duplications = -1, transfers = -1, losses = -1;
};
ReportedTotal parseTotal(const std::string& report);

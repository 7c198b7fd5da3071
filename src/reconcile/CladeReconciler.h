// The engine of the program: with the optimal rule of polytomies, a gene
// tree that has any is first linked into its binary resolution of least
// cost by the pass over its clades, and a gene tree that stands for a
// sample of trees into the tree of least cost made of the sample's clades;
// the reconciler then reconciles the binary tree, whose cheapest
// reconciliation costs what the clades' does. The optimal reconciliations
// of a rooted tree with polytomies, and of a sample, are then explored over
// the clades, so over every resolution and every tree of the sample's clades.
#pragma once

#include "reconcile/CladePass.h"
#include "reconcile/Reconciler.h"
#include "reconcile/TreeEngine.h"

class CladeReconciler final : public TreeEngine {
public:
    CladeReconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables);

    // The larger of the two engines' tables, for a binary tree of geneNodes nodes.
    static size_t tableBytes(size_t geneNodes, size_t speciesNodes);

    TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random) override;
    // The pass over the clades stays on the calling thread.
    void useThreads(int threads) override { reconciler.useThreads(threads); }
    static size_t threadBytes(const PreparedSpecies& species) { return Reconciler::threadBytes(species); }
    void releaseLargeTables() override { reconciler.releaseLargeTables(); }
    void releaseTables() override { reconciler.releaseTables(); }

private:
    const bool optimal;
    const bool exploresSpace;
    CladePass clades;
    Reconciler reconciler;
};

#include "reconcile/CladeReconciler.h"

#include "tree/polytomies.h"

const TreeEngineKind& reconcilers()
{
    static const EngineKindOf<CladeReconciler> kind;
    return kind;
}

CladeReconciler::CladeReconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : optimal(settings.polytomies.optimal),
      exploresSpace(settings.space.any()),
      clades(settings, species, memoryForTables),
      reconciler(settings, species, memoryForTables)
{
}

size_t CladeReconciler::tableBytes(size_t geneNodes, size_t speciesNodes)
{
    return Reconciler::tableBytes(geneNodes, speciesNodes);
}

TreeReconciliation CladeReconciler::reconcile(GeneTree& tree, int number, RandomSequence& random)
{
    if (tree.sample && !tree.sample->asFirstTree) {
        clades.amalgamate(tree, number, random);
        if (!exploresSpace) return reconciler.reconcile(tree, number, random);
        // The optimal reconciliations of every binary tree of the sample's
        // clades (every rooting, for an unrooted sample).
        TreeReconciliation result = reconciler.reconcile(tree, number, random, false);
        result.space = clades.exploreSpace(tree, number);
        return result;
    }
    if (!optimal || !needsResolving(tree)) return reconciler.reconcile(tree, number, random);
    clades.resolve(tree, number, random);
    // An unrooted tree's optimal reconciliations are those of the binary
    // tree as the report resolved and rooted it.
    if (!tree.rooted || !exploresSpace) return reconciler.reconcile(tree, number, random);
    TreeReconciliation result = reconciler.reconcile(tree, number, random, false);
    result.space = clades.exploreSpace(tree, number);
    return result;
}

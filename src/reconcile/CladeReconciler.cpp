#include "reconcile/CladeReconciler.h"

#include "tree/polytomies.h"

const TreeEngineKind& reconcilers()
{
    static const EngineKindOf<CladeReconciler> kind;
    return kind;
}

CladeReconciler::CladeReconciler(const RunSettings& settings, const PreparedSpecies& species, size_t memoryForTables)
    : optimal(settings.polytomies.optimal),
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
    if (tree.sample && !tree.sample->asFirstTree) clades.amalgamate(tree, number, random);
    else if (optimal && needsResolving(tree)) clades.resolve(tree, number, random);
    return reconciler.reconcile(tree, number, random);
}

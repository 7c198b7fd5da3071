#include "reconcile/PreparedSpecies.h"

#include "base/traversal.h"

namespace {

// Depth (1 at the root) and the branch lengths summed from the top of the
// root's edge, in pre-order.
void setDepthsAndTimes(SpeciesNode* root)
{
    forEachPreOrder(root, [](SpeciesNode* node) {
        const SpeciesNode* parent = node->parent();
        node->depth = parent ? parent->depth + 1 : 1;
        node->rootDistance = parent ? parent->rootDistance + node->branchLength : node->branchLength;
    });
}

}  // namespace

PreparedSpecies::PreparedSpecies(SpeciesTree& tree, const RunSettings& settings) : speciesTree(tree)
{
    tree.buildLCAIndex();
    setDepthsAndTimes(tree.root);
    speciesIndex = std::make_unique<SpeciesIndex>(tree);
    plan = std::make_unique<RecipientPlan>(*speciesIndex, settings.recipients, settings.transferCost);
}

/*
 * Gives inner gene nodes their species by working upwards from the mapped leaves, so each node
 * needs only the mappings of its children. mapByLca fills gaps and leaves existing mappings alone,
 * while numberAndMapByLca clears the inner ones first to force a full new pass.
 */
#include "tree/lca_mapping.h"

#include "base/traversal.h"

void mapByLca(GeneNode* top, const SpeciesTree& species)
{
    // Post-order: a node is mapped once both of its children are.
    forEachPostOrder(top, [&](GeneNode* node) {
        // Covers the leaves and any inner node mapped earlier, even if its children have changed
        // since.
        if (node->primaryMapping) return;
        GeneNode* c0 = node->child(0);
        GeneNode* c1 = node->child(1);
        if (c0 && c1)
            node->primaryMapping = species.lca(c0->primaryMapping, c1->primaryMapping);
        else if (c0 || c1)
            node->primaryMapping = (c0 ? c0 : c1)->primaryMapping;
    });
}

void numberAndMapByLca(GeneTree& tree, const SpeciesTree& species)
{
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        GeneNode* node = tree.nodes[i];
        node->idx = static_cast<int>(i);
        // Needed because mapByLca skips mapped nodes, so mappings from an earlier rooting would
        // survive. Leaves keep theirs, as everything above is derived from them.
        if (!node->isLeaf()) node->primaryMapping = nullptr;
    }
    mapByLca(tree.root, species);
}

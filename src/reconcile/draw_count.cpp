#include "reconcile/draw_count.h"

uint64_t reconciliationDraws(GeneTree& tree, int speciesNodes)
{
    uint64_t inner = 0;      // rows of one full pass
    uint64_t evaluated = 0;  // rootings the tour evaluates: nodes below a child of the root
    for (GeneNode* node : tree.nodes) {
        if (!node->isLeaf()) ++inner;
        if (node != tree.root && node->parent() != tree.root) ++evaluated;
    }
    uint64_t rows = inner;
    if (!tree.rooted) {
        // As many as a tour over every rooting draws, whatever finds the
        // rooting: two rows per evaluated rooting and four (two restores of
        // two rows) for every inner node other than the root; then the
        // chosen rooting is computed in full.
        const uint64_t restoredNodes = inner - 1;
        rows += 2 * evaluated + 4 * restoredNodes + inner;
    }
    return rows * static_cast<uint64_t>(speciesNodes);
}

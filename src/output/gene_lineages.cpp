/*
 * Finds where the edge above each gene node starts, and which leaves descend from a node without a
 * transfer. Both rely on the post-order of tree.nodes and on the layout for the positions of
 * children.
 */
#include "output/gene_lineages.h"

std::vector<LineageEdge> lineageEdges(const TreeReconciliation& tree, const PostOrderLayout& layout,
                                      const OutputSpecies& species)
{
    const int n = static_cast<int>(tree.nodes.size());
    std::vector<LineageEdge> edges(static_cast<size_t>(n));
    if (n == 0) return edges;
    // The root comes last in post-order and has no parent to set its edge, so it is filled in
    // here; every other slot is set by its parent in the loop.
    edges[n - 1] = {n - 1, tree.nodes[n - 1].species, -1};
    for (int i = 0; i < n; ++i) {
        const ReconciledNode& node = tree.nodes[i];
        if (node.event == LeafEvent) continue;
        for (int side = 0; side < 2; ++side) {
            const int child = layout.child(i, side);
            edges[child] = {child, childEntry(species, node, side), i};
        }
    }
    return edges;
}

void verticalLeaves(const TreeReconciliation& tree, const PostOrderLayout& layout, int i, std::vector<int>& leaves)
{
    leaves.clear();
    // An explicit stack instead of recursion, so a very deep gene tree cannot exhaust the call
    // stack.
    std::vector<int> pending{i};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        const ReconciledNode& node = tree.nodes[at];
        if (node.event == LeafEvent) {
            leaves.push_back(at);
            continue;
        }
        // Child 1 first onto the stack, so that child 0's leaves come first.
        for (int side = 1; side >= 0; --side)
            if (node.event != TransferEvent || side != node.transferredChild) pending.push_back(layout.child(at, side));
    }
}

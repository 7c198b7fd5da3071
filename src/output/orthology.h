// The relation of every pair of genes of a family: the event at their last
// common ancestor in the reconciled gene tree makes them orthologs (a
// speciation), paralogs (a duplication) or xenologs (a transfer).
#pragma once

#include <vector>

#include "output/PostOrderLayout.h"
#include "reconcile/TreeReconciliation.h"

// The word of the relation an event of an inner node gives.
const char* relationOf(EventKind event);

// Calls pair(a, b, lca) for the positions of every pair of leaves, lca the
// position of their last common ancestor: node by node in post-order, a
// from its child 0 and b from its child 1, each in the gene tree's order.
template <class Pair>
void forEachGenePair(const TreeReconciliation& tree, const PostOrderLayout& layout, Pair pair)
{
    const int n = static_cast<int>(tree.nodes.size());
    for (int i = 0; i < n; ++i) {
        if (tree.nodes[i].event == LeafEvent) continue;
        const int left = layout.child(i, 0), right = layout.child(i, 1);
        for (int a = layout.start(left); a <= left; ++a) {
            if (tree.nodes[a].event != LeafEvent) continue;
            for (int b = layout.start(right); b <= right; ++b)
                if (tree.nodes[b].event == LeafEvent) pair(a, b, i);
        }
    }
}

// For an explored tree (tree.space with its supports): by position, the share
// of the optimal reconciliations in which the inner node has the kind of
// event it has in tree, whatever its species; 0 for a leaf.
std::vector<double> eventKindShares(const TreeReconciliation& tree);

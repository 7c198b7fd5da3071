/*
 * Turns the computed rows of a gene tree into one concrete reconciliation. A result set up with
 * its tree and number gets its cost, nodes and event counts from the back-track, and the closing
 * step derives the reported losses from those, so the three functions run in that order. The
 * back-track goes over the tree twice: down, reading rows to fix each node's mapping and event,
 * then up, recording nodes from what the first walk left in two arrays indexed by idx.
 */
#include "reconcile/back_track.h"

#include <vector>

#include "base/traversal.h"
#include "reconcile/OptimalSpace.h"
#include "reconcile/event_node.h"
#include "reconcile/tree_failures.h"

TreeReconciliation startReconciliation(GeneTree& tree, int number)
{
    TreeReconciliation result;
    result.number = number;
    result.tree = &tree;
    result.optimallyRooted = !tree.rooted;
    return result;
}

void backTrack(GeneTree& tree, GeneRows& rows, const SpeciesIndex& index, const ChosenCandidate& chosen,
               const TransferRecipient& recipientOf, TreeReconciliation& result, const FollowOrder& order)
{
    tree.markOuterLeaves();
    int rootSpecies = 0;
    const int best = rows.rowMinimum(tree.root->idx, &rootSpecies);
    // Without any cell below kUnreachableCost there is no root mapping to follow.
    if (best >= kUnreachableCost) noReconciliation(result.number);
    result.cost = best;

    // Each node's mapping follows from its parent's event on the way down;
    // the nodes are recorded afterwards, in post-order.
    std::vector<int> mappedTo(rows.nodes.size());
    // Only inner nodes get an entry; a leaf's stays as initialised and is not read.
    std::vector<CellEvent> events(rows.nodes.size());
    mappedTo[tree.root->idx] = rootSpecies;
    auto follow = [&](GeneNode* gene) {
        const int s = mappedTo[gene->idx];
        // For example, with s = 4 and child1[4] = 9, DuplicationLeftStaysRightS2 keeps child 0 at
        // 4 and maps child 1 to lowestBelow(child 1, 9). The recipient is looked up for transfers
        // alone.
        const CellEvent e = events[gene->idx] = cellEvent(
            chosen(gene, s), s, index.child0[s], index.child1[s],
            [&](int child, int x) { return rows.lowestBelow(gene->child(child)->idx, x); },
            [&](int child) { return recipientOf(gene->child(child)->idx, s); });
        // Negative costs can pull a sum with an unreachable part below
        // kUnreachableCost; the part has no mapping to follow.
        if (e.leftMapping < 0 || e.rightMapping < 0) noReconciliation(result.number);
        // The children's own follow calls start from these entries, so an order that reached a
        // child before its parent would read a mapping not yet set.
        mappedTo[gene->child(0)->idx] = e.leftMapping;
        mappedTo[gene->child(1)->idx] = e.rightMapping;
    };
    auto leave = [&](GeneNode* gene) {
        const int at = mappedTo[gene->idx];
        if (gene->isLeaf()) {
            result.nodes.push_back({gene, at, LeafEvent, -1, -1, -1, -1, 0});
            return;
        }
        const CellEvent& e = events[gene->idx];
        const ReconciledNode node =
            eventNode(gene, at, e.candidate, e.leftMapping, e.rightMapping, e.recipient, index.depth);
        if (node.event == DuplicationEvent) ++result.duplications;
        if (node.event == TransferEvent) ++result.transfers;
        // Losses add up over every inner node, whatever its event.
        result.losses += node.losses;
        result.nodes.push_back(node);
    };
    // A default order is an empty std::function, which tests false.
    if (order) {
        order(tree.root, follow);
    } else {
        forEachPreOrder(tree.root, [&](GeneNode* gene) {
            if (!gene->isLeaf()) follow(gene);
        });
    }
    // Reads no rows, so an order may drop them once followed; the nodes come out in post-order
    // either way.
    forEachPostOrder(tree.root, leave);
}

void finishReconciliation(TreeReconciliation& result, const GeneRows& rows, const SpeciesIndex& index,
                          const RunSettings& settings, bool exploreSpace)
{
    // Needs result.tree, which startReconciliation sets.
    if (exploreSpace)
        result.space = exploreOptimalSpace(rows.finished(), index, settings, rowsOfTree(*result.tree), result.number);
    result.reportedLosses =
        settings.costs.reportedLosses(result.cost, result.duplications, result.transfers, result.losses);
}

// The record of an inner gene node's event, as the report and the files take
// it, from the candidate chosen for it: the back-track and the optimal
// reconciliations' samples and median build their nodes alike.
#pragma once

#include <vector>

#include "reconcile/ReconciledNode.h"
#include "reconcile/candidates.h"

// gene mapped to species with candidate, its children mapped to left and
// right, a transfer's moved child to recipient; the losses are the edges the
// children's lineages pass below the node, by the species nodes' depths.
inline ReconciledNode eventNode(GeneNode* gene, int species, Candidate candidate, int left, int right, int recipient,
                                const std::vector<int>& depth)
{
    const EventKind kind = static_cast<EventKind>(candidateEvent[candidate]);
    ReconciledNode node{gene, species, kind, left, right, -1, -1, 0};
    const int leftEdges = depth[left] - depth[species], rightEdges = depth[right] - depth[species];
    if (kind == SpeciationEvent) node.losses = leftEdges - 1 + rightEdges - 1;
    if (kind == DuplicationEvent) node.losses = leftEdges + rightEdges;
    if (kind == TransferEvent) {
        node.transferredChild = candidate == TransferLeft ? 0 : 1;
        node.recipient = recipient;
        node.losses = node.transferredChild == 0 ? rightEdges : leftEdges;
    }
    return node;
}

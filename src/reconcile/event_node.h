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
    const CandidateModel& model = candidateModel[candidate];
    ReconciledNode node{gene, species, model.event, left, right, -1, -1, 0};
    node.losses = lostLineages(model.child[0], depth[left], depth[species]) +
                  lostLineages(model.child[1], depth[right], depth[species]);
    if (model.movedChild() >= 0) {
        node.transferredChild = model.movedChild();
        node.recipient = recipient;
    }
    return node;
}

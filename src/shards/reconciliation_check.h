// What a merge can check of a reconciliation it reads from a shard's file
// against the gene tree it has read itself: that the rows are events of the
// model placed on that tree and the species tree, and what they add up to.
#pragma once

#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "reconcile/ReconciledNode.h"
#include "recipients/SpeciesIndex.h"

struct EventTotals {
    long long cost = 0;  // under the run's costs, extra transfer costs included
    long long duplications = 0, transfers = 0, losses = 0;
};

// nodes are rows for every gene node of the tree in post-order (node.gene
// set), their species within the species tree. Empty when they form a
// reconciliation of the tree (leaves at their species, each event's
// children where it places them, a transfer to a recipient the rule admits,
// the losses its placements imply), with totals set; else why not.
std::string checkReconciliation(const std::vector<ReconciledNode>& nodes, const SpeciesIndex& species,
                                const RunSettings& settings, EventTotals& totals);

// What a merge can check of a reconciliation it reads from a shard's file
// against the gene tree it has read itself: that the rows are events of the
// model placed on that tree and the species tree, and what they add up to.
#pragma once

#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "reconcile/ReconciledNode.h"
#include "reconcile/ReconciliationSpace.h"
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

// Whether x may receive a transfer out of the branch above s, by the rule.
bool admitsTransfer(const SpeciesIndex& species, RecipientRule rule, int s, int x);

// The events' supports of a tree's optimal reconciliations, their counts
// parsed: every inner gene node's events in post-order, each once and in
// order, each an event the species tree allows, their counts adding up to
// the total; every event of the optimal reconciliations given among them.
// Empty when so, else why not.
std::string checkSupports(const std::vector<EventSupport>& supports, const std::vector<std::string>& counts,
                          const std::string& total, const std::vector<GeneNode*>& postOrder,
                          const SpeciesIndex& species, RecipientRule rule,
                          const std::vector<const std::vector<ReconciledNode>*>& optimal);

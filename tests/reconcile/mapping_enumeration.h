// Every mapping of a tiny gene tree's inner nodes onto the species tree,
// each with the cheapest events of every inner node under the model: the
// ground on which the tests enumerate optimal reconciliations.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "reconcile/dtl_model.h"

// Besides the common settings, transfers cheap enough that a gene node can
// send one child to a node below its own species while the other child
// stays there too: one reconciliation that both transfers of the cell hold.
std::vector<CostCase> spaceCostCases();

// By inner node (in the order of inner): its cheapest events, each a kind
// and a recipient (-1 unless a transfer).
using EventChoices = std::vector<std::vector<std::pair<int, int>>>;

// Calls visit(total, mapping, inner, choices) for every mapping of the inner
// nodes (an odometer; leaves at their species by name): inner lists the
// inner nodes, mapping every node's species node, total the sum of each
// node's cheapest event (DtlModel::Impossible when some node has none).
// Costs add up node by node, so an assignment of events to a mapping is
// optimal exactly when total is the minimum and each node takes one of its
// cheapest events.
void forEachMapping(const DtlModel& model, const ModelTree& gene,
                    const std::function<void(int total, const std::vector<int>& mapping,
                                             const std::vector<int>& inner, const EventChoices& choices)>& visit);

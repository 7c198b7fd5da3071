// From the rows of a gene tree's last pass to its reconciliation: the
// back-track of the optimal reconciliation and what the run asks beyond it.
// Every engine ends a tree through these.
#pragma once

#include <functional>

#include "base/RunSettings.h"
#include "reconcile/GeneRows.h"
#include "reconcile/TreeReconciliation.h"
#include "reconcile/candidates.h"
#include "tree/GeneTree.h"

// The reconciliation of gene tree number `number` (from 1) as it starts.
TreeReconciliation startReconciliation(GeneTree& tree, int number);

// The candidate the cell of gene node g at species node s chose.
using ChosenCandidate = std::function<Candidate(GeneNode* g, int s)>;
// Where the cheapest transfer of gene node g (its idx) out of the branch
// above species node s lands.
using TransferRecipient = std::function<int(int g, int s)>;

// Calls follow on every inner node of the tree below root, each after its
// parent: follow finds the node's event, which reads the rows of the node
// and of its children.
using FollowOrder = std::function<void(GeneNode* root, const std::function<void(GeneNode*)>& follow)>;

// Follows the optimal reconciliation down from the cheapest cell of the
// root's row (the first species node with it), each child landing where the
// pass took its cheapest cell, and records its nodes and counts in result.
// The nodes are followed in pre-order unless an order is given.
void backTrack(GeneTree& tree, GeneRows& rows, const SpeciesIndex& index, const ChosenCandidate& chosen,
               const TransferRecipient& recipientOf, TreeReconciliation& result, const FollowOrder& order = nullptr);

// The space of the optimal reconciliations of the binary tree when
// exploreSpace, and the report's loss figure.
void finishReconciliation(TreeReconciliation& result, const GeneRows& rows, const SpeciesIndex& index,
                          const RunSettings& settings, bool exploreSpace);

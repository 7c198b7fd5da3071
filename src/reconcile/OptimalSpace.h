// The space of the optimal reconciliations of one gene tree, read from its
// finished cost rows alone: each cell's optimal candidates are found again
// from the children's costs, so nothing but the costs has to be kept.
//
// A reconciliation gives every inner gene node an event, a species node and,
// for a transfer, a recipient; two are the same when all of these agree.
// Over the rows of a set of clades it also chooses one split of every clade
// of the binary tree it makes, and two are the same when their trees are
// too; a clade's events are counted over every reconciliation whose tree
// holds the clade. Only
// the cells that lie on some optimal reconciliation are visited: they are
// marked from the root's cheapest cells down, counted from the leaves up
// (exactly, in arbitrary precision), and the number of optimal completions
// above each is handed down again, which gives every event its count.
#pragma once

#include "base/RunSettings.h"
#include "recipients/SpeciesIndex.h"
#include "reconcile/FinishedCostRows.h"
#include "reconcile/ReconciliationSpace.h"
#include "reconcile/SpaceRows.h"

// tables holds the finished cost rows of shape's rows, by row; number is the
// tree's number from 1, which seeds its samples.
ReconciliationSpace exploreOptimalSpace(const FinishedCostRows& tables, const SpeciesIndex& species,
                                        const RunSettings& settings, const SpaceRows& shape, int number);

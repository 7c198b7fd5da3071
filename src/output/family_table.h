// The tab-separated table of a run's families: one row per gene tree, after a
// header, with the tree's number, its family (the family's name in a families
// run, else the tree's number), whether it was reconciled, and its totals.
#pragma once

#include <string>

#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"
#include "tree/GeneTree.h"

// The columns some runs add after the others, in this order.
struct FamilyTableColumns {
    bool count = false;      // optimal_reconciliations: the count of the optimal reconciliations
    bool collapsed = false;  // collapsed_branches: the branches contracted for their weak support
    // sample_trees and distinct_clades: the trees of the family's sample of
    // gene trees and the clades its amalgamation weighs.
    bool samples = false;
};

// The header line with the columns added, ended by a line end.
std::string familyTableHeader(const FamilyTableColumns& columns);

// The family column's text of gene tree number (from 1) tree.
std::string familyLabel(const GeneTree& tree, int number);

void appendFamilyRow(TextOutput& out, const TreeReconciliation& tree, const FamilyTableColumns& columns);
// A gene tree that was skipped, for the reason given.
void appendSkippedFamilyRow(TextOutput& out, const GeneTree& tree, int number, const std::string& reason,
                            const FamilyTableColumns& columns);

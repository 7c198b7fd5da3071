// The tab-separated table of a run's families: one row per gene tree, after a
// header, with the tree's number, its family (the family's name in a families
// run, else the tree's number), whether it was reconciled, and its totals.
#pragma once

#include <string>

#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"
#include "tree/GeneTree.h"

// The header line, ended by a line end.
extern const char kFamilyTableHeader[];
// The same when the run explores the optimal reconciliations: a last column
// optimal_reconciliations holds their count.
std::string familyTableHeaderWithCount();

// header with the last columns of a run that amalgamates samples of gene
// trees: sample_trees and distinct_clades.
std::string withSampleColumns(std::string header);
// The values of those columns for tree, each after a tab; empty for a tree without a sample.
void appendSampleColumns(std::string& out, const GeneTree& tree);

// The family column's text of gene tree number (from 1) tree.
std::string familyLabel(const GeneTree& tree, int number);

// With countColumn, the row ends with the count of tree.space.
// With sampleColumns, it ends with those of tree's sample.
void appendFamilyRow(TextOutput& out, const TreeReconciliation& tree, bool countColumn = false,
                     bool sampleColumns = false);
// A gene tree that was skipped, for the reason given.
void appendSkippedFamilyRow(TextOutput& out, const GeneTree& tree, int number, const std::string& reason,
                            bool countColumn = false, bool sampleColumns = false);

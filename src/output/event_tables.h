// The tab-separated tables of a run's events: one row per gene node, and one
// row per transfer. Rows come in the order of the report's lines; names are
// those of the report (see output_text.h for the escapes).
#pragma once

#include <string>

#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"

// The header lines, each ended by a line end.
extern const char kEventsHeader[];
extern const char kTransfersHeader[];
// The kind column's words for speciation, duplication and transfer.
extern const char* const kEventKinds[3];
// The same in a families run: a column "family" follows "tree".
std::string withFamilyColumn(const char* header);
// The events table's header of the samples: a column "sample" follows "tree".
std::string withSampleColumn(const std::string& header);

// With familyColumn, each row holds the tree's family after its number.
void appendEventRows(TextOutput& out, const TreeReconciliation& tree, const OutputSpecies& species,
                     bool familyColumn = false);
// The rows of nodes, another optimal reconciliation of tree (see
// ReconciliationSpace); with sample from 1 on, its number follows the tree's.
void appendEventRows(TextOutput& out, const TreeReconciliation& tree, const std::vector<ReconciledNode>& nodes,
                     const OutputSpecies& species, bool familyColumn, int sample);
// layout is that of tree.
void appendTransferRows(TextOutput& out, const TreeReconciliation& tree, const PostOrderLayout& layout,
                        const OutputSpecies& species, bool familyColumn = false);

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
// The same in a families run: a column "family" follows "tree".
std::string withFamilyColumn(const char* header);

// With familyColumn, each row holds the tree's family after its number.
void appendEventRows(TextOutput& out, const TreeReconciliation& tree, const OutputSpecies& species,
                     bool familyColumn = false);
// layout is that of tree.
void appendTransferRows(TextOutput& out, const TreeReconciliation& tree, const PostOrderLayout& layout,
                        const OutputSpecies& species, bool familyColumn = false);

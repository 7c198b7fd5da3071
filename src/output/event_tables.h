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

void appendEventRows(TextOutput& out, const TreeReconciliation& tree, const OutputSpecies& species);
// layout is that of tree.
void appendTransferRows(TextOutput& out, const TreeReconciliation& tree, const PostOrderLayout& layout,
                        const OutputSpecies& species);

// The tab-separated tables of the space of optimal reconciliations: the
// support of every event that some optimal reconciliation holds, and the
// samples drawn from them. Names are those of the events table.
#pragma once

#include "output/OutputSpecies.h"
#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"

// The header line, ended by a line end.
extern const char kSupportHeader[];

// The rows of tree's event supports; tree.space holds them.
void appendSupportRows(TextOutput& out, const TreeReconciliation& tree, const OutputSpecies& species);
// The rows of tree's samples, each as the events table has them, numbered from 1.
void appendSampleRows(TextOutput& out, const TreeReconciliation& tree, const OutputSpecies& species,
                      bool familyColumn);

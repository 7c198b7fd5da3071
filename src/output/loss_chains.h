// The losses of a reconciliation made explicit: a child mapped below the
// species node where its parent's event leaves it passes every species node
// on the way down by a speciation whose other lineage is lost.
#pragma once

#include <vector>

#include "output/OutputSpecies.h"
#include "reconcile/TreeReconciliation.h"

struct LossStep {
    int species;    // the speciation on the way down
    int lost;       // the child of species whose lineage is lost
    int pathChild;  // 0 or 1: which child of species the way continues in
};

// Where the event of node leaves its child 0 or 1 (side): for a speciation
// the child of node.species above the child's mapping, for a duplication
// node.species, for a transfer node.species for the child that stays and
// the recipient for the transferred one.
int childEntry(const OutputSpecies& species, const ReconciledNode& node, int side);

// The species node where child side of node is mapped.
inline int childMapping(const ReconciledNode& node, int side) { return side == 0 ? node.leftSpecies : node.rightSpecies; }

// Replaces steps by the speciations from entry down to mapped (a descendant
// of entry, or entry itself for no steps), top-down.
void lossChain(const OutputSpecies& species, int entry, int mapped, std::vector<LossStep>& steps);

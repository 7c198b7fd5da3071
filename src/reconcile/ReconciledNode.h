// One gene node of a reconciliation: its event, where it and its children
// are mapped, and the lineages lost below it.
#pragma once

#include "tree/GeneTree.h"

enum EventKind { LeafEvent = -1, SpeciationEvent = 0, DuplicationEvent = 1, TransferEvent = 2 };

struct ReconciledNode {
    GeneNode* gene;
    int species;       // idx of the species node the gene node is mapped to
    EventKind event;
    int leftSpecies;   // events: where child 0 is mapped; -1 for a leaf
    int rightSpecies;  // events: where child 1 is mapped; -1 for a leaf
    int recipient;     // transfers: where the transferred child is mapped; -1 otherwise
    int transferredChild;  // transfers: 0 or 1; -1 otherwise
    int losses;        // lineages lost on the two edges below the node
};

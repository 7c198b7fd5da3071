// The reconciliation of one gene tree as the back-track follows it, for the
// report and for the machine-readable outputs.
#pragma once

#include <string>
#include <vector>

#include "tree/GeneTree.h"

enum EventKind { LeafEvent = -1, SpeciationEvent = 0, DuplicationEvent = 1, TransferEvent = 2 };

struct ReconciledNode {
    GeneNodeRooted* gene;
    int species;       // idx of the species node the gene node is mapped to
    EventKind event;
    int leftSpecies;   // events: where child 0 is mapped; -1 for a leaf
    int rightSpecies;  // events: where child 1 is mapped; -1 for a leaf
    int recipient;     // transfers: where the transferred child is mapped; -1 otherwise
    int transferredChild;  // transfers: 0 or 1; -1 otherwise
    int losses;        // lineages lost on the two edges below the node
};

struct TreeReconciliation {
    int number = 0;                 // the gene tree's number, from 1 in input order
    bool optimallyRooted = false;   // an unrooted input tree, rooted on its cheapest edge
    GeneTreeRooted* tree = nullptr;
    std::vector<ReconciledNode> nodes;  // post-order: child 0's subtree, child 1's, the node
    long long cost = 0;
    int duplications = 0, transfers = 0, losses = 0;
};

// Receives the reconciliation of every gene tree, in input order.
class ReconciliationSink {
public:
    virtual ~ReconciliationSink() = default;
    virtual void add(const TreeReconciliation& reconciliation) = 0;
};

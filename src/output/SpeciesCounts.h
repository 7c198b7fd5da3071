// Events summed per species node over all gene trees of a run, written as a
// tab-separated table in the order of the species tree's nodes.
#pragma once

#include <string>
#include <vector>

#include "output/loss_chains.h"
#include "output/OutputSpecies.h"
#include "reconcile/TreeReconciliation.h"

class SpeciesCounts {
public:
    explicit SpeciesCounts(const OutputSpecies& species);

    void add(const TreeReconciliation& tree);
    // The nodes of a reconciliation, in its post-order.
    void add(const std::vector<ReconciledNode>& nodes);
    // The header line and one line per species node.
    void append(std::string& out) const;

    // By species position. Speciations count gene nodes with that event; the
    // speciations of the loss chains show as the losses beside them. A loss
    // is counted where the lost lineage would have gone on, transfers out at
    // the donor and in at the recipient, leaves where they are mapped.
    struct Counts {
        long long speciations = 0, duplications = 0, transfersOut = 0, transfersIn = 0, losses = 0, leaves = 0;
    };
    std::vector<Counts> counts;

private:
    const OutputSpecies& species;
    std::vector<LossStep> steps;
};

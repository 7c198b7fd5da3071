// The text report: per gene tree a header with both trees, one line per gene
// node with its event, mapping and recipient, and the cost line; or, in
// summary mode, only the totals over all gene trees at the end.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "reconcile/ReconciliationConsumer.h"
#include "tree/SpeciesTree.h"

class ReportWriter {
public:
    ReportWriter(const RunSettings& settings, std::ostream& out, const SpeciesTree& species);

    // The part of a tree's report that depends on the tree alone, into the
    // result's prepared text: from the gene tree's label to the cost line.
    void prepare(TreeResult& result) const;
    // Writes the tree's report and adds it to the totals.
    void write(const TreeResult& result);
    // The total line of summary mode.
    void finish();
    // The totals over the trees written, as the total line gives them:
    // cost, duplications, transfers, losses.
    std::array<long long, 4> totals() const;

private:
    const RunSettings& settings;
    std::ostream& out;
    std::string speciesNewick;
    std::vector<const std::string*> speciesNames;  // by species idx
    long long totalCost = 0, totalDuplications = 0, totalTransfers = 0, totalLosses = 0;
};

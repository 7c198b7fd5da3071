// The picture of a run: the species tree with the events summed per branch
// over all gene trees, the most frequent transfers as highways between
// branches, a legend, and the reconciliation of the chosen gene tree (or of
// the single gene tree of a run that has one) drawn inside the species tree.
#pragma once

#include <memory>
#include <string>

#include "base/RunSettings.h"
#include "output/OutputSpecies.h"
#include "reconcile/TreeReconciliation.h"
#include "output/SpeciesCounts.h"
#include "output/svg/SvgGeneTree.h"
#include "output/svg/SvgLayout.h"
#include "output/svg/TransferPairCounts.h"

class SvgPicture {
public:
    SvgPicture(const OutputSpecies& species, const RunSettings& settings);

    void add(const TreeReconciliation& tree);
    // Where everything goes, for counts of the same run's trees; the gene
    // tree drawn, if any, is added to geneDrawing.
    SvgLayout layout(const SpeciesCounts& counts, std::string& geneDrawing) const;
    // The whole document; counts are those of the same run's trees.
    void append(std::string& out, const SpeciesCounts& counts) const;

private:
    const OutputSpecies& species;
    size_t highways;  // transfer pairs drawn, the most frequent first
    std::string chosenFamily;
    TransferPairCounts pairs;
    int trees = 0;
    std::unique_ptr<SvgGeneTree> single;  // the first tree, kept while it is the only one
};

// The picture of a run: the species tree with the events summed per branch
// over all gene trees, the most frequent transfers as highways between
// branches and a legend. A picture of one gene tree (the chosen one, or the
// single gene tree of a run that has one) draws its reconciliation inside
// the species tree instead, and every count it shows is that tree's.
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
    // highways: transfer pairs drawn; chosenFamily as --svg-family takes it.
    SvgPicture(const OutputSpecies& species, size_t highways, std::string chosenFamily);
    // The picture of one gene tree alone.
    SvgPicture(const OutputSpecies& species, std::unique_ptr<SvgGeneTree> drawn);

    void add(const TreeReconciliation& tree);
    // The counts the picture shows: those of the gene tree drawn, if any,
    // else runCounts, of the same run's trees.
    const SpeciesCounts& drawnCounts(const SpeciesCounts& runCounts) const;
    // Where everything goes, for the counts drawnCounts gives; the gene tree
    // drawn, if any, is added to geneDrawing, and what it covers to drawn.
    SvgLayout layout(const SpeciesCounts& counts, std::string& geneDrawing, GeneDrawing* drawn = nullptr) const;
    // The whole document; runCounts are those of the same run's trees.
    void append(std::string& out, const SpeciesCounts& runCounts) const;

private:
    const OutputSpecies& species;
    size_t highways;  // transfer pairs drawn, the most frequent first
    std::string chosenFamily;
    TransferPairCounts pairs;
    int trees = 0;
    std::unique_ptr<SvgGeneTree> single;  // the chosen tree, or the first while it is the only one
    std::unique_ptr<SpeciesCounts> singleCounts;  // of single
};

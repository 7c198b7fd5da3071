// The species tree made ready for reconciliation, once per run: the depth and
// time of every node, the LCA index, the flat index the hot loops read and
// the plan of the fast recipient search. Every engine of the run reads
// it, on any thread; nothing changes it afterwards.
#pragma once

#include <memory>

#include "base/RunSettings.h"
#include "recipients/RecipientPlan.h"
#include "recipients/SpeciesIndex.h"
#include "tree/SpeciesTree.h"

class PreparedSpecies {
public:
    PreparedSpecies(SpeciesTree& tree, const RunSettings& settings);

    const SpeciesTree& tree() const { return speciesTree; }
    const SpeciesIndex& index() const { return *speciesIndex; }
    const RecipientPlan& recipientPlan() const { return *plan; }

private:
    SpeciesTree& speciesTree;
    std::unique_ptr<SpeciesIndex> speciesIndex;
    std::unique_ptr<RecipientPlan> plan;
};

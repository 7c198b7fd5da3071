// What several outputs read, computed once per run for all of them and only
// when one of them asks for it: the events summed per species node (the
// table of counts and the picture).
#pragma once

#include <optional>

#include "output/OutputSpecies.h"
#include "output/SpeciesCounts.h"
#include "reconcile/TreeReconciliation.h"

class OutputTallies {
public:
    explicit OutputTallies(const OutputSpecies& species) : species(species) {}

    // Counted from the next tree added on; every tree is added after the
    // writers are made, so the counts hold every tree.
    SpeciesCounts& speciesCounts()
    {
        if (!counts) counts.emplace(species);
        return *counts;
    }
    void add(const TreeReconciliation& tree)
    {
        if (counts) counts->add(tree);
    }

private:
    const OutputSpecies& species;
    std::optional<SpeciesCounts> counts;
};

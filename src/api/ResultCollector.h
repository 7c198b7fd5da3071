// Keeps the reconciliation of every gene tree as the facade hands it out.
#pragma once

#include <string>
#include <vector>

#include "dtlrec/GeneTreeResult.h"
#include "reconcile/ReconciliationConsumer.h"

class ResultCollector : public ReconciliationConsumer {
public:
    void speciesPrepared(const SpeciesTree& species) override;
    void start(const TreeSet& /*trees*/, size_t count) override { results.reserve(count); }
    void prepare(TreeResult& /*result*/) const override {}
    void consume(TreeResult& result) override;
    void finish() override {}

    std::vector<dtlrec::GeneTreeResult> results;

private:
    std::vector<std::string> speciesNames;  // by species idx
};

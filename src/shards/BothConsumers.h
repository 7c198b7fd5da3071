// Hands every call to two consumers, the first first: a shard run writes its
// usual outputs and its folder from the same results.
#pragma once

#include "reconcile/ReconciliationConsumer.h"

// Passes each call on to two consumers in a fixed order, on the calling thread. Both get the same
// TreeResult by reference, so the second sees whatever the first has changed in it. An exception
// from the first leaves the second without that call.
class BothConsumers : public ReconciliationConsumer {
public:
    BothConsumers(ReconciliationConsumer& first, ReconciliationConsumer& second) : first(first), second(second) {}

    void speciesPrepared(const SpeciesTree& species) override
    {
        first.speciesPrepared(species);
        second.speciesPrepared(species);
    }
    void start(const TreeSet& trees, size_t count) override
    {
        first.start(trees, count);
        second.start(trees, count);
    }
    void prepare(TreeResult& result) const override
    {
        first.prepare(result);
        second.prepare(result);
    }
    void consume(TreeResult& result) override
    {
        first.consume(result);
        second.consume(result);
    }
    void skipped(const GeneTree& tree, int number, const std::string& reason) override
    {
        first.skipped(tree, number, reason);
        second.skipped(tree, number, reason);
    }
    void failed(int number, const Failure& failure) override
    {
        first.failed(number, failure);
        second.failed(number, failure);
    }
    void finish() override
    {
        first.finish();
        second.finish();
    }

private:
    // Both consumers are held by reference and not owned, so they have to outlive this object.
    ReconciliationConsumer& first;
    ReconciliationConsumer& second;
};

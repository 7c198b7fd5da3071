// Receives the reconciliation of every gene tree of a run, in input order.
#pragma once

#include <cstddef>
#include <string>

#include "base/Failure.h"
#include "reconcile/TreeResult.h"
#include "tree/GeneTree.h"
#include "tree/SpeciesTree.h"
#include "tree/TreeSet.h"

class ReconciliationConsumer {
public:
    virtual ~ReconciliationConsumer() = default;

    // Once the species tree is prepared, before any gene tree is reconciled:
    // its nodes are numbered as the results refer to them.
    virtual void speciesPrepared(const SpeciesTree& species) = 0;
    // Before the first result, once the trees are read and checked; the run
    // hands in count of them (all, or those of a shard), reconciled or skipped.
    virtual void start(const TreeSet& trees, size_t count) = 0;
    // On the thread that reconciled the tree, right after it and while the
    // tree stays as reconciled: formats what can be formatted apart from the
    // other trees. It may run on several threads at once, so it changes
    // nothing but the result.
    virtual void prepare(TreeResult& result) const = 0;
    // Every tree in input order, on the thread that runs the run.
    virtual void consume(TreeResult& result) = 0;
    // In input order among the results: gene tree number (from 1) was
    // skipped for the reason given, in a run that keeps going.
    virtual void skipped(const GeneTree& /*tree*/, int /*number*/, const std::string& /*reason*/) {}
    // Gene tree number (from 1) failed and its failure, as the reconciler
    // gave it, ends the run.
    virtual void failed(int /*number*/, const Failure& /*failure*/) {}
    // After the last tree.
    virtual void finish() = 0;
};

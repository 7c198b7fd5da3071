// Results of gene trees reconciled elsewhere, by the shards of a run, for a
// run that writes the outputs of all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "reconcile/TreeOutcome.h"
#include "tree/GeneTree.h"

class StoredResults {
public:
    virtual ~StoredResults() = default;

    // Gene tree i's outcome as stored, when it was reconciled from position
    // firstDraw of the run's sequence; the tree then has the rooting the
    // result refers to. Nothing when the tree must be reconciled anew: its
    // shard started from another position, because a tree before it failed
    // where the shard could not know, or what is stored does not give the
    // tree the shape the shard reconciled.
    virtual std::optional<TreeOutcome> take(size_t i, GeneTree& tree, uint64_t firstDraw) = 0;
};

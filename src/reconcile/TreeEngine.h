// What reconciles the gene trees of a run: a kind of engine, of which the
// run makes one for each thread that reconciles, and the engine itself. The
// program has one kind; the tests check it against others.
#pragma once

#include <cstddef>
#include <memory>

#include "base/RandomSequence.h"
#include "base/RunSettings.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/TreeReconciliation.h"
#include "tree/GeneTree.h"

class TreeEngine {
public:
    virtual ~TreeEngine() = default;

    // Gene tree number `number` (from 1) with its leaves mapped, drawing
    // from random as the sequential run would. An unrooted tree is rerooted
    // on its cheapest edge, and stays so. Throws TablesDoNotFit, before
    // anything is drawn or rerooted, when the tables do not fit in memory,
    // and a Failure when the costs leave their range.
    virtual TreeReconciliation reconcile(GeneTree& tree, int number, RandomSequence& random) = 0;
    // The threads each tree from now on may use: the calling one and, for a
    // large tree, threads - 1 more that the engine starts for it; every
    // byte of the result stays the same. One until this is called.
    virtual void useThreads(int) {}
    // Gives the memory of large tables back, so that a thread that once
    // reconciled a huge tree does not keep it.
    virtual void releaseLargeTables() = 0;
    // Gives all of it back, for a tree that needs the memory alone.
    virtual void releaseTables() = 0;
};

class TreeEngineKind {
public:
    virtual ~TreeEngineKind() = default;

    // Tables that need more than memoryForTables end their tree with a
    // failure: the memory the run measured once, before any worker started,
    // so that the verdict does not depend on the number of threads.
    virtual std::unique_ptr<TreeEngine> make(const RunSettings& settings, const PreparedSpecies& species,
                                             size_t memoryForTables) const = 0;
    // Memory the tables of a gene tree of geneNodes nodes take.
    virtual size_t tableBytes(size_t geneNodes, size_t speciesNodes) const = 0;
    // Memory each thread of a tree beyond the first takes (see useThreads).
    virtual size_t threadBytes(const PreparedSpecies&) const { return 0; }
};

// The kind of the engines of class Engine, made by its constructor, which
// takes make's arguments, and measured by its static tableBytes and, when it
// has one, its static threadBytes.
template <class Engine>
class EngineKindOf final : public TreeEngineKind {
public:
    std::unique_ptr<TreeEngine> make(const RunSettings& settings, const PreparedSpecies& species,
                                     size_t memoryForTables) const override
    {
        return std::make_unique<Engine>(settings, species, memoryForTables);
    }
    size_t tableBytes(size_t geneNodes, size_t speciesNodes) const override
    {
        return Engine::tableBytes(geneNodes, speciesNodes);
    }
    size_t threadBytes(const PreparedSpecies& species) const override
    {
        if constexpr (requires { Engine::threadBytes(species); }) return Engine::threadBytes(species);
        return 0;
    }
};

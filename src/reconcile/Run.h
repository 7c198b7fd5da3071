// The reconciliation of every gene tree of a tree set, in input order: one
// after another, or on worker threads with every byte the same. Each tree
// draws from the position of the run's sequence it would have in a
// sequential run, and its result reaches the consumer in input order.
//
// With more than one thread, trees start on the workers while later ones are
// still read, as the reading reports them (see ReadingStart).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "base/Failure.h"
#include "base/RunSettings.h"
#include "base/RandomSequence.h"
#include "reconcile/ParallelRun.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/ReadingStart.h"
#include "reconcile/ReconciliationConsumer.h"
#include "reconcile/RunPlan.h"
#include "reconcile/Reconciler.h"
#include "reconcile/TreeEngine.h"
#include "reconcile/StoredResults.h"
#include "tree/TreeSet.h"

class Run : public TreeReadObserver {
public:
    // progress receives the progress line "Computing..."; none when null.
    // The trees are reconciled by engines of the kind given.
    Run(const RunSettings& settings, TreeSet& trees, RandomSequence& random, ReconciliationConsumer& consumer,
        std::ostream* progress, const TreeEngineKind& engines = reconcilers());

    // Called by the reading of trees, which must be the run's tree set.
    void speciesTreeRead(TreeSet& trees) override;
    void geneTreeRead(TreeSet& trees, size_t index) override;

    // Once every tree is read: maps and checks the trees, reconciles them and
    // hands the results to the consumer. The sequence is left where the
    // sequential run leaves it.
    void reconcileAll();

    // For a run that reconciles only some of its trees or takes results from
    // elsewhere: no tree starts while the trees are read.
    void reconcileOnlyAfterReading() { startsWhileReading = false; }
    // The first part of reconcileAll: maps and checks every tree and
    // prepares the species tree.
    void prepareTrees();
    // After prepareTrees: the plan of gene trees first to last - 1, by the
    // draws each gene tree takes from the sequence (from its shape).
    RunPlan plan(size_t first, size_t last);
    // The rest of reconcileAll for the trees of the plan only: each starts
    // where it would in a run of all trees in which none before it fails.
    // The consumer sees only these trees.
    void reconcileTrees(RunPlan plan);
    // After prepareTrees: every tree in input order, its result taken from
    // stored where it holds one for the tree's position in the sequence, and
    // reconciled here where not.
    void reconcileWithStoredResults(StoredResults& stored);

    // After prepareTrees: the species tree as the run prepared it.
    const PreparedSpecies& preparedSpecies() const { return *species; }

    // Gene trees skipped so far by a run that keeps going.
    size_t skipped() const { return skippedTrees; }

private:
    // The threads that reconcile treeCount trees: one runs on the calling thread.
    int threadsFor(size_t treeCount) const;
    // The threads each of treeCount trees may use: a share of those asked
    // when there are fewer trees than threads, else one.
    int threadsEachOf(size_t treeCount) const;
    void prepareSpecies();
    void reconcileInParallel(int threads, RunPlan& plan);
    // The result of gene tree i reconciled on the calling thread from random,
    // or, in a run that keeps going, nothing when it failed (the sequence is
    // then as before).
    std::optional<TreeResult> reconcileHere(size_t i);
    // The failure of gene tree i, its message naming the family if any.
    Failure namedFailure(size_t i, const Failure& failure) const;
    // Gene trees before firstGeneTree were checked while they were read.
    void checkShapes(size_t firstGeneTree);
    // Gene tree i cannot be reconciled: ends the run with the failure, or
    // in a run that keeps going marks the tree skipped.
    void treeFailed(size_t i, const Failure& failure);
    // Maps the next gene tree; false when it is skipped.
    bool mapNextTree();
    // A result reconciled on the calling thread, to the consumer in its turn.
    void handOver(TreeResult& result);
    // Hands the skipped tree i to the consumer, in its turn.
    void reportSkipped(size_t i);

    const RunSettings& settings;
    TreeSet& trees;
    RandomSequence& random;
    ReconciliationConsumer& consumer;
    std::ostream* progress;
    std::unique_ptr<PreparedSpecies> species;
    // Measured once, as the reading starts the run or the run starts: tables
    // that need more fail their tree, whatever the number of threads.
    std::optional<size_t> memoryForTables;
    const TreeEngineKind& engines;
    std::unique_ptr<TreeEngine> engine;  // of the sequential run
    int threadsEach = 1;                 // that each tree may use

    bool startsWhileReading = true;
    std::unique_ptr<ReadingStart> reading;  // while trees start as they are read
    // Last, so that its workers end before what they read goes.
    std::unique_ptr<ParallelRun> parallel;
    size_t skippedTrees = 0;
};

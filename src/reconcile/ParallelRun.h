// Gene trees reconciled on worker threads. Each tree is handed in with the
// position of the run's sequence it starts from, and its result is taken
// back in input order, so that what is written does not depend on the
// number of threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/fail.h"
#include "base/random_sequence.h"
#include "reconcile/Reconciliation.h"
#include "tree/GeneTree.h"
#include "tree/GeneTreeLinks.h"

class SimpleHeuristicFirst;

// What the reconciliation of one gene tree gives.
struct TreeResult {
    std::string report;
    TreeReconciliation reconciliation;
    std::optional<Failure> error;  // the run ends here, once the trees before are out
};

class ParallelRun {
public:
    // Starts the workers; each reconciles with an engine made from shared.
    ParallelRun(const SimpleHeuristicFirst& shared, int threads, bool summary);
    // Skips the trees not started, lets the running ones end and joins the workers.
    ~ParallelRun();
    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;

    // Hands in gene tree number index: it draws from the sequence that was at
    // sequenceStart before the run's first tree, skipped by firstDraw.
    // Trees start in the order they are handed in.
    void add(size_t index, GeneTreeRooted& tree, RandomSequence sequenceStart, uint64_t firstDraw);
    // Whether tree index has been handed in with this sequence start.
    bool has(size_t index, RandomSequence sequenceStart) const;
    // Called once every tree is read: forgets every tree handed in with
    // another sequence start (those not started are skipped, this waits for
    // the running ones to end, and the unrooted trees among them get their
    // rooting back), and measures the memory for tables anew.
    void readingDone(RandomSequence sequenceStart);
    // Waits for the result of tree index and takes it.
    TreeResult take(size_t index);
    // Memory held by results not taken yet.
    size_t heldBytes() const;

    const bool summary;  // the trees are reconciled for the summary only

private:
    struct Task {
        size_t index;
        GeneTreeRooted* tree;
        RandomSequence sequenceStart;
        uint64_t firstDraw;
        size_t tableBytes;
        bool skip = false;
        bool done = false;
        TreeResult result;
        // An unrooted tree as it was before its reconciliation rerooted it,
        // for when the task is forgotten and the tree handed in again.
        GeneTreeLinks unrootedLinks;
    };
    // A worker's loop, with an engine of its own made from shared.
    void work(const SimpleHeuristicFirst& shared);
    // Under the lock: waits until task k may start, by the order handed in and memory.
    void waitForTurn(std::unique_lock<std::mutex>& lock, size_t k);

    const size_t speciesNodes;
    size_t memoryBudget;  // trees run side by side while their tables fit in it
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Task> tasks;          // in the order handed in; references stay valid
    std::vector<Task*> taskOfTree;   // by input index; null until handed in
    size_t nextTask = 0;             // the next task a worker takes
    size_t nextToStart = 0;          // tasks start in order
    size_t running = 0;
    size_t bytesRunning = 0;         // tables of the running tasks
    size_t bytesHeld = 0;            // results not taken yet
    std::optional<size_t> failedTree;  // the first tree that failed: later trees need not run
    bool closing = false;
    std::vector<std::thread> workers;
};

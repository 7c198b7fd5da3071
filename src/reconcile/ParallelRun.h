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

#include "base/RunSettings.h"
#include "base/Failure.h"
#include "base/RandomSequence.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/TreeEngine.h"
#include "reconcile/ReconciliationConsumer.h"
#include "reconcile/TreeOutcome.h"
#include "tree/GeneTree.h"
#include "tree/GeneTreeLinks.h"

class ParallelRun {
public:
    // Workers start as trees are handed in, at most threads of them and no
    // more than trees, and none for a lone tree, which the calling thread
    // reconciles; each reconciles with an engine of its own, of the kind
    // given, and has consumer prepare each result. When a thread cannot be started, the run
    // goes on with those that could (with a warning), or on the calling
    // thread alone.
    ParallelRun(const RunSettings& settings, const PreparedSpecies& species, const ReconciliationConsumer& consumer,
                int threads, size_t memoryForTables, const TreeEngineKind& engines);
    // Skips the trees not started, lets the running ones end and joins the workers.
    ~ParallelRun();
    ParallelRun(const ParallelRun&) = delete;
    ParallelRun& operator=(const ParallelRun&) = delete;

    // Hands in gene tree number index: it draws from the sequence that was at
    // sequenceStart before the run's first tree, skipped by firstDraw.
    // Trees start in the order they are handed in.
    void add(size_t index, GeneTree& tree, RandomSequence sequenceStart, uint64_t firstDraw);
    // Whether tree index has been handed in with this sequence start.
    bool has(size_t index, RandomSequence sequenceStart) const;
    // Called once every tree is read: forgets every tree handed in with
    // another sequence start (those not started are skipped, this waits for
    // the running ones to end, and the unrooted trees among them get their
    // rooting back), and measures the memory for tables anew. Each tree
    // that starts from now on may use threadsEach threads (see
    // TreeEngine::useThreads); those before used one.
    void readingDone(RandomSequence sequenceStart, int threadsEach);
    // Forgets every tree from firstIndex on that was handed in, as
    // readingDone forgets them, so that they can be handed in again.
    void forgetFrom(size_t firstIndex);
    // Waits for the outcome of tree index and takes it.
    TreeOutcome take(size_t index);
    // Memory held by results not taken yet.
    size_t heldBytes() const;

private:
    struct Task {
        size_t index;
        GeneTree* tree;
        RandomSequence sequenceStart;
        uint64_t firstDraw;
        size_t tableBytes;
        bool skip = false;
        bool done = false;
        TreeOutcome outcome;
        // An unrooted tree as it was before its reconciliation rerooted it,
        // for when the task is forgotten and the tree handed in again.
        GeneTreeLinks unrootedLinks;
        int threads = 1;         // the threads it may use, once started
        size_t bytesRunning = 0;  // its tables and its threads' scratch, while it runs
    };
    // Under the lock: forgets the tasks which(task) picks (see readingDone).
    template <class Which>
    void forget(std::unique_lock<std::mutex>& lock, const Which& which);
    // A worker's loop.
    void work();
    // Under the lock.
    void startWorkers();
    void startWorker();
    // Under the lock, which it releases while the tree is reconciled: starts
    // the next task in its turn and stores its outcome. The engine is made
    // with the thread's first task.
    void runNextTask(std::unique_lock<std::mutex>& lock, std::unique_ptr<TreeEngine>& engine, size_t& seenRelease);
    // Under the lock: waits until task k may start, by the order handed in and
    // memory, giving its tables back when a tree running alone asks for it.
    void waitForTurn(std::unique_lock<std::mutex>& lock, size_t k, std::unique_ptr<TreeEngine>& engine,
                     size_t& seenRelease);
    // Under the lock: the waiting thread's part in a tree running alone.
    void releaseIfAsked(std::unique_ptr<TreeEngine>& engine, size_t& seenRelease);
    // Under the lock, for a running task: keeps further tasks from starting,
    // has every other thread give its tables back, and waits until the task
    // is the only one running.
    void becomeAlone(std::unique_lock<std::mutex>& lock, std::unique_ptr<TreeEngine>& engine, size_t& seenRelease);
    // Under the lock: what task would take if it started now.
    size_t bytesToStart(const Task& task) const;
    // Without the lock: the reconciliation of the task's tree, or its failure.
    TreeOutcome reconcileTask(Task& task, std::unique_ptr<TreeEngine>& engine);

    const RunSettings& settings;
    const PreparedSpecies& species;
    const ReconciliationConsumer& consumer;
    const size_t speciesNodes;
    const size_t memoryForTables;  // for the engines
    const TreeEngineKind& engines;
    const size_t threadBytes;      // of each thread of a tree beyond its first
    int threadsEach = 1;           // the threads a tree may use
    size_t threadsAsked;  // workers to start at most
    size_t memoryBudget;  // trees run side by side while their tables fit in it
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Task> tasks;          // in the order handed in; references stay valid
    std::vector<Task*> taskOfTree;   // by input index; null until handed in
    size_t nextTask = 0;             // the next task a worker takes
    size_t nextToStart = 0;          // tasks start in order
    size_t running = 0;
    size_t bytesRunning = 0;         // of the running tasks
    size_t bytesHeld = 0;            // results not taken yet
    std::optional<size_t> failedTree;  // the first tree that failed: later trees need not run
    bool closing = false;
    bool aloneRunning = false;  // a task runs alone: no other starts
    size_t releaseRequest = 0;  // raised when a task runs alone and needs the memory
    size_t released = 0;        // threads that gave their tables back since
    std::vector<std::thread> workers;
    std::unique_ptr<TreeEngine> ownEngine;  // of the calling thread, when no worker could start
};

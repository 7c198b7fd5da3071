// Concurrent reconciliation of the gene trees. Each tree draws from the
// position in the run's sequence that the sequential run would be at, and
// its output is written as soon as every earlier tree's is out, so the bytes
// written do not depend on the number of threads.
#include "reconcile/ParallelRun.h"

#include "base/interrupt.h"
#include "base/memory.h"
#include "reconcile/TablesDoNotFit.h"

ParallelRun::ParallelRun(const RunSettings& settings, const PreparedSpecies& species,
                         const ReconciliationConsumer& consumer, int threads, size_t memoryForTables,
                         const TreeEngineKind& engines)
    : settings(settings),
      species(species),
      consumer(consumer),
      speciesNodes(static_cast<size_t>(species.index().size())),
      memoryForTables(memoryForTables),
      engines(engines),
      threadBytes(engines.threadBytes(species)),
      threadsAsked(static_cast<size_t>(threads)),
      // Trees run side by side only while their tables fit in part of the
      // memory; a tree too large for that runs alone.
      memoryBudget(availableMemoryBytes() / 4 * 3)
{
}

ParallelRun::~ParallelRun()
{
    {
        std::lock_guard lock(mutex);
        for (size_t k = nextToStart; k < tasks.size(); ++k) tasks[k].skip = true;
        closing = true;
    }
    changed.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void ParallelRun::startWorkers()
{
    // No more workers than trees handed in.
    while (workers.size() < threadsAsked && workers.size() < tasks.size()) startWorker();
}

void ParallelRun::startWorker()
{
    try {
        workers.emplace_back(&ParallelRun::work, this);
    } catch (const std::system_error& error) {
        // Go on with the workers there are, or with the calling thread alone.
        warn("only " + std::to_string(workers.size()) + " of " + std::to_string(threadsAsked) +
             " threads could be started: " + error.code().message());
        threadsAsked = workers.size();
    }
}

void ParallelRun::add(size_t index, GeneTree& tree, RandomSequence sequenceStart, uint64_t firstDraw)
{
    {
        std::lock_guard lock(mutex);
        const size_t bytes = engines.tableBytes(tree.nodes.size(), speciesNodes);
        tasks.push_back(Task{index, &tree, sequenceStart, firstDraw, bytes, false, false, TreeOutcome{}, GeneTreeLinks{}});
        if (taskOfTree.size() <= index) taskOfTree.resize(index + 1, nullptr);
        taskOfTree[index] = &tasks.back();
        // A lone tree stays with the calling thread until a second one comes.
        if (tasks.size() > 1) startWorkers();
    }
    changed.notify_all();
}

bool ParallelRun::has(size_t index, RandomSequence sequenceStart) const
{
    std::lock_guard lock(mutex);
    return index < taskOfTree.size() && taskOfTree[index] &&
           taskOfTree[index]->sequenceStart.currentState() == sequenceStart.currentState();
}

namespace {

size_t bytesOf(const TreeOutcome& outcome)
{
    const TreeResult& result = outcome.result;
    const TreeReconciliation& tree = result.reconciliation;
    return result.preparedText.size() + tree.nodes.size() * sizeof(ReconciledNode) +
           (tree.space ? tree.space->bytes() : 0);
}

}  // namespace

void ParallelRun::readingDone(RandomSequence sequenceStart, int threadsEachTree)
{
    std::unique_lock lock(mutex);
    threadsEach = threadsEachTree;
    // The running tables are in use, not gone.
    memoryBudget = (availableMemoryBytes() + bytesRunning) / 4 * 3;
    forget(lock, [&](const Task& task) { return task.sequenceStart.currentState() != sequenceStart.currentState(); });
}

void ParallelRun::forgetFrom(size_t firstIndex)
{
    std::unique_lock lock(mutex);
    forget(lock, [&](const Task& task) { return task.index >= firstIndex; });
}

template <class Which>
void ParallelRun::forget(std::unique_lock<std::mutex>& lock, const Which& which)
{
    bool forgotten = false;
    for (Task& task : tasks) {
        if (!which(task)) continue;
        task.skip = true;
        if (taskOfTree[task.index] == &task) taskOfTree[task.index] = nullptr;
        bytesHeld -= bytesOf(task.outcome);
        task.outcome = TreeOutcome{};
        forgotten = true;
    }
    if (!forgotten) return;
    // A forgotten task may still be running, and its tree is about to be
    // handed in again: no two workers may hold one tree.
    changed.wait(lock, [&] { return running == 0; });
    // An unrooted tree goes back to the rooting it was read with, where its
    // tour starts in the sequential run.
    for (Task& task : tasks)
        if (task.skip && !task.unrootedLinks.empty()) {
            task.unrootedLinks.restore(*task.tree);
            task.unrootedLinks = GeneTreeLinks{};
        }
    failedTree.reset();  // only trees handed in from now on count
}

TreeOutcome ParallelRun::take(size_t index)
{
    std::unique_lock lock(mutex);
    auto done = [&] { return index < taskOfTree.size() && taskOfTree[index] && taskOfTree[index]->done; };
    if (workers.empty()) {
        size_t seenRelease = releaseRequest;
        while (!done() && nextTask < tasks.size()) runNextTask(lock, ownEngine, seenRelease);
    }
    changed.wait(lock, done);
    Task& task = *taskOfTree[index];
    bytesHeld -= bytesOf(task.outcome);
    task.unrootedLinks = GeneTreeLinks{};
    return std::move(task.outcome);
}

size_t ParallelRun::heldBytes() const
{
    std::lock_guard lock(mutex);
    return bytesHeld;
}

void ParallelRun::releaseIfAsked(std::unique_ptr<TreeEngine>& engine, size_t& seenRelease)
{
    if (seenRelease == releaseRequest) return;
    seenRelease = releaseRequest;
    if (engine) engine->releaseTables();
    ++released;
    changed.notify_all();
}

void ParallelRun::waitForTurn(std::unique_lock<std::mutex>& lock, size_t k, std::unique_ptr<TreeEngine>& engine,
                              size_t& seenRelease)
{
    auto turn = [&] {
        return k == nextToStart && !aloneRunning &&
               (running == 0 || bytesRunning + bytesToStart(tasks[k]) <= memoryBudget);
    };
    while (true) {
        changed.wait(lock, [&] { return turn() || seenRelease != releaseRequest; });
        releaseIfAsked(engine, seenRelease);
        if (turn()) return;
    }
}

void ParallelRun::work()
{
    // Made with the first task, so that what it allocates is the thread's own
    // and lies apart from what the other workers write.
    std::unique_ptr<TreeEngine> engine;
    std::unique_lock lock(mutex);
    size_t seenRelease = releaseRequest;
    while (true) {
        changed.wait(lock, [&] { return nextTask < tasks.size() || closing || seenRelease != releaseRequest; });
        releaseIfAsked(engine, seenRelease);
        if (nextTask < tasks.size()) runNextTask(lock, engine, seenRelease);
        else if (closing) return;
    }
}

void ParallelRun::becomeAlone(std::unique_lock<std::mutex>& lock, std::unique_ptr<TreeEngine>& engine,
                              size_t& seenRelease)
{
    // One task at a time runs alone; the others still running finish first.
    changed.wait(lock, [&] { return !aloneRunning; });
    aloneRunning = true;
    ++releaseRequest;
    seenRelease = releaseRequest;
    released = 0;
    if (engine) engine->releaseTables();
    changed.notify_all();
    // The caller is a worker unless there are none.
    const size_t others = workers.empty() ? 0 : workers.size() - 1;
    changed.wait(lock, [&] { return running == 1 && released >= others; });
}

size_t ParallelRun::bytesToStart(const Task& task) const
{
    return task.tableBytes + static_cast<size_t>(threadsEach - 1) * threadBytes;
}

TreeOutcome ParallelRun::reconcileTask(Task& task, std::unique_ptr<TreeEngine>& engine)
{
    RandomSequence draws = task.sequenceStart;
    draws.skip(task.firstDraw);
    TreeOutcome outcome;
    try {
        if (!task.tree->rooted && task.unrootedLinks.empty()) task.unrootedLinks.save(*task.tree);
        if (!engine) engine = engines.make(settings, species, memoryForTables);
        engine->useThreads(task.threads);
        outcome.result.reconciliation = engine->reconcile(*task.tree, static_cast<int>(task.index) + 1, draws);
        consumer.prepare(outcome.result);
    } catch (const TablesDoNotFit& failure) {
        outcome.error = failure;
        outcome.tablesDoNotFit = true;
    } catch (const Failure& failure) {
        outcome.error = failure;
    } catch (const std::bad_alloc&) {
        outcome.outOfMemory = true;
    } catch (const std::exception&) {
        outcome.unexpected = std::current_exception();
    }
    return outcome;
}

void ParallelRun::runNextTask(std::unique_lock<std::mutex>& lock, std::unique_ptr<TreeEngine>& engine,
                              size_t& seenRelease)
{
    const size_t k = nextTask++;
    waitForTurn(lock, k, engine, seenRelease);
    ++nextToStart;
    Task& task = tasks[k];
    if (task.skip || (failedTree && task.index > *failedTree)) {
        task.skip = true;
        changed.notify_all();
        return;
    }
    if (stopRequested()) {  // no tree starts once the run is to stop
        task.outcome.interrupted = true;
        task.done = true;
        changed.notify_all();
        return;
    }
    ++running;
    task.threads = threadsEach;
    task.bytesRunning = bytesToStart(task);
    bytesRunning += task.bytesRunning;
    // Large tables that the memory left beside the others cannot hold wait
    // until they run alone, as they would with one thread.
    bool alone = task.tableBytes >= smallTableBytes && task.tableBytes > availableMemoryBytes();
    if (alone) becomeAlone(lock, engine, seenRelease);
    lock.unlock();
    changed.notify_all();
    TreeOutcome outcome = reconcileTask(task, engine);
    if (outcome.tablesDoNotFit && !alone) {
        lock.lock();
        becomeAlone(lock, engine, seenRelease);
        alone = true;
        lock.unlock();
        outcome = reconcileTask(task, engine);
    }
    if (engine) engine->releaseLargeTables();
    lock.lock();
    if (alone) aloneRunning = false;
    if (!task.skip) {  // else forgotten while it ran
        if (outcome.failed() && (!failedTree || task.index < *failedTree)) failedTree = task.index;
        bytesHeld += bytesOf(outcome);
        task.outcome = std::move(outcome);
    }
    task.done = true;
    --running;
    bytesRunning -= task.bytesRunning;
    changed.notify_all();
}

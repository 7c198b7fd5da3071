// Concurrent reconciliation of the gene trees. Each tree draws from the
// position in the run's sequence that the sequential run would be at, and
// its output is written as soon as every earlier tree's is out, so the bytes
// written do not depend on the number of threads.
#include "reconcile/ParallelRun.h"

#include "base/memory.h"
#include "reconcile/Reconciler.h"

ParallelRun::ParallelRun(const RunSettings& settings, const PreparedSpecies& species,
                         const ReconciliationConsumer& consumer, int threads)
    : settings(settings),
      species(species),
      consumer(consumer),
      speciesNodes(static_cast<size_t>(species.index().size())),
      // Trees run side by side only while their tables fit in part of the
      // memory; a tree too large for that runs alone.
      memoryBudget(availableMemoryBytes() / 4 * 3)
{
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(&ParallelRun::work, this);
    }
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

void ParallelRun::add(size_t index, GeneTreeRooted& tree, RandomSequence sequenceStart, uint64_t firstDraw)
{
    {
        std::lock_guard lock(mutex);
        const size_t bytes = CostTables::bytesFor(tree.nodes.size(), speciesNodes);
        tasks.push_back(Task{index, &tree, sequenceStart, firstDraw, bytes});
        if (taskOfTree.size() <= index) taskOfTree.resize(index + 1, nullptr);
        taskOfTree[index] = &tasks.back();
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
    return result.preparedText.size() + result.reconciliation.nodes.size() * sizeof(ReconciledNode);
}

}  // namespace

void ParallelRun::readingDone(RandomSequence sequenceStart)
{
    std::unique_lock lock(mutex);
    // The running tables are in use, not gone.
    memoryBudget = (availableMemoryBytes() + bytesRunning) / 4 * 3;
    bool forgotten = false;
    for (Task& task : tasks) {
        if (task.sequenceStart.currentState() == sequenceStart.currentState()) continue;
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
        if (task.skip && !task.unrootedLinks.empty()) task.unrootedLinks.restore(*task.tree);
    failedTree.reset();  // only trees handed in from now on count
}

TreeOutcome ParallelRun::take(size_t index)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return index < taskOfTree.size() && taskOfTree[index] && taskOfTree[index]->done; });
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

void ParallelRun::waitForTurn(std::unique_lock<std::mutex>& lock, size_t k)
{
    changed.wait(lock, [&] {
        return k == nextToStart && (running == 0 || bytesRunning + tasks[k].tableBytes <= memoryBudget);
    });
}

void ParallelRun::work()
{
    // Made here, so that what it allocates is the thread's own and lies apart
    // from what the other workers write.
    Reconciler reconciler(settings, species);
    while (true) {
        Task* task;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return nextTask < tasks.size() || closing; });
            if (nextTask == tasks.size()) return;
            const size_t k = nextTask++;
            waitForTurn(lock, k);
            ++nextToStart;
            task = &tasks[k];
            if (task->skip || (failedTree && task->index > *failedTree)) {
                task->skip = true;
                lock.unlock();
                changed.notify_all();
                continue;
            }
            ++running;
            bytesRunning += task->tableBytes;
        }
        changed.notify_all();
        if (!task->tree->rooted) task->unrootedLinks.save(*task->tree);
        RandomSequence draws = task->sequenceStart;
        draws.skip(task->firstDraw);
        TreeOutcome outcome;
        try {
            outcome.result.reconciliation = reconciler.reconcile(*task->tree, static_cast<int>(task->index) + 1, draws);
            consumer.prepare(outcome.result);
        } catch (const Failure& failure) {
            outcome.error = failure;
        }
        reconciler.releaseLargeTables();
        {
            std::lock_guard lock(mutex);
            if (!task->skip) {  // else forgotten while it ran
                if (outcome.error && (!failedTree || task->index < *failedTree)) failedTree = task->index;
                bytesHeld += bytesOf(outcome);
                task->outcome = std::move(outcome);
            }
            task->done = true;
            --running;
            bytesRunning -= task->tableBytes;
        }
        changed.notify_all();
    }
}

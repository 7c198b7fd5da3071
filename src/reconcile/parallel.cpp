// Concurrent reconciliation of the gene trees. Each tree draws from the
// position in the run's sequence that the sequential run would be at, and
// its output is written as soon as every earlier tree's is out, so the bytes
// written do not depend on the number of threads.
#include "reconcile/ParallelRun.h"

#include "base/fail.h"
#include "reconcile/SimpleHeuristicFirst.h"
#include "reconcile/draw_count.h"
#include "base/memory.h"

SimpleHeuristicFirst::SimpleHeuristicFirst(const SimpleHeuristicFirst& shared, Worker)
{
    speciesTree = shared.speciesTree;
    useScan = shared.useScan;
    random = &ownRandom;
    species = shared.species;
    recipientPlan = shared.recipientPlan;
    speciesNewick = shared.speciesNewick;
    if (!useScan) recipients = std::make_unique<RecipientCache>(*recipientPlan);
}

ParallelRun::ParallelRun(const SimpleHeuristicFirst& shared, int threads, bool summary)
    : summary(summary),
      speciesNodes(static_cast<size_t>(shared.species->size())),
      // Trees run side by side only while their tables fit in part of the
      // memory; a tree too large for that runs alone.
      memoryBudget(availableMemoryBytes() / 4 * 3)
{
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(&ParallelRun::work, this, std::cref(shared));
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
        tasks.push_back(Task{index, &tree, sequenceStart, firstDraw, bytes, false, false, TreeResult{}});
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

size_t bytesOf(const TreeResult& result)
{
    return result.report.size() + result.reconciliation.nodes.size() * sizeof(ReconciledNode);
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
        bytesHeld -= bytesOf(task.result);
        task.result = TreeResult{};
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

TreeResult ParallelRun::take(size_t index)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return index < taskOfTree.size() && taskOfTree[index] && taskOfTree[index]->done; });
    Task& task = *taskOfTree[index];
    bytesHeld -= bytesOf(task.result);
    task.unrootedLinks = GeneTreeLinks{};
    return std::move(task.result);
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

void ParallelRun::work(const SimpleHeuristicFirst& shared)
{
    // Made here, so that what it allocates is the thread's own and lies apart
    // from what the other workers write.
    SimpleHeuristicFirst engine(shared, SimpleHeuristicFirst::Worker{});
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
        engine.ownRandom = task->sequenceStart;
        engine.ownRandom.skip(task->firstDraw);
        TreeResult result;
        try {
            engine.reconcileHandedTree(task->index, *task->tree, summary);
        } catch (const Failure& failure) {
            result.error = failure;
        }
        engine.tables.releaseLarge();
        result.report = std::move(engine.report);
        result.reconciliation = std::move(engine.reconciliation);
        engine.report.clear();
        engine.reconciliation = TreeReconciliation{};
        {
            std::lock_guard lock(mutex);
            if (!task->skip) {  // else forgotten while it ran
                if (result.error && (!failedTree || task->index < *failedTree)) failedTree = task->index;
                bytesHeld += bytesOf(result);
                task->result = std::move(result);
            }
            task->done = true;
            --running;
            bytesRunning -= task->tableBytes;
        }
        changed.notify_all();
    }
}

void SimpleHeuristicFirst::reconcileHandedTree(size_t i, GeneTreeRooted& tree, bool summary)
{
    // The reconciliation reads the tree at its input position.
    if (geneTrees.size() <= i) geneTrees.resize(i + 1, nullptr);
    geneTrees[i] = &tree;
    reconcileTree(static_cast<int>(i), summary);
}

void SimpleHeuristicFirst::runInParallel(std::ostream& out, bool summary, int threads)
{
    if (parallel && parallel->summary != summary) parallel.reset();
    if (!parallel) parallel = std::make_unique<ParallelRun>(*this, threads, summary);
    const RandomSequence start = *random;
    parallel->readingDone(start);
    const size_t trees = geneTrees.size();
    uint64_t draws = 0;
    for (size_t i = 0; i < trees; ++i) {
        // Counted before the tree is handed in, or while it was read: a worker
        // may be rerooting it.
        const uint64_t treeDraws = i < drawsOfTree.size() ? drawsOfTree[i] : reconciliationDraws(*geneTrees[i], species->size());
        if (!parallel->has(i, start)) parallel->add(i, *geneTrees[i], start, draws);
        draws += treeDraws;
    }
    for (size_t i = 0; i < trees; ++i) {
        TreeResult result = parallel->take(i);
        if (result.error) {
            if (progress) progress->erase();
            throw *result.error;
        }
        emit(out, result.report, result.reconciliation);
    }
    parallel.reset();
    // The workers continued the sequence; leave it where the sequential run would.
    *random = start;
    random->skip(draws);
}

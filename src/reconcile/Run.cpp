/*
 * Takes a set of gene trees from mapped leaves to results handed to the consumer in input order,
 * on the calling thread, on parallel workers, or from stored results where there are any. Trees
 * may be handed to workers while the input is still being read; prepareTrees then finishes the
 * mapping and checks, and has to come before plan, which needs the prepared species tree. The plan
 * gives each tree its position in one random sequence, so a tree draws the same numbers whichever
 * thread reconciles it. A tree that fails either ends the run or is skipped, and its draws then
 * leave the sequence.
 */
#include "reconcile/Run.h"

#include <new>

#include "base/Failure.h"
#include "base/interrupt.h"
#include "base/memory.h"
#include "reconcile/draw_count.h"

namespace {

// True when some node has exactly one child: the negations turn both pointers into booleans, so
// leaves (neither child) and full inner nodes (both) compare equal and pass.
template <class TreeT>
bool hasSingleChild(const TreeT& tree)
{
    for (auto* node : tree.nodes)
        if (!node->child(0) != !node->child(1)) return true;
    return false;
}

}  // namespace

Run::Run(const RunSettings& settings, TreeSet& trees, RandomSequence& random, ReconciliationConsumer& consumer,
         std::ostream* progress, const TreeEngineKind& engines)
    : settings(settings), trees(trees), random(random), consumer(consumer), progress(progress), engines(engines)
{
}

// The consumer gets the bare failure; this prefixed copy is what leaves the run as an exception.
Failure Run::namedFailure(size_t i, const Failure& failure) const
{
    return Failure(trees.familyPrefix(i) + failure.message, failure.channel);
}

// A bad species tree ends the run whatever the settings, while a bad gene tree goes through
// treeFailed and may only be skipped. Trees already marked as skipped keep their first reason.
void Run::checkShapes(size_t firstGeneTree)
{
    if (hasSingleChild(*trees.speciesTree)) fail("species tree has a node with a single child");
    for (size_t i = firstGeneTree; i < trees.geneTrees.size(); ++i)
        if (!trees.geneTrees[i]->skipped() && hasSingleChild(*trees.geneTrees[i]))
            treeFailed(i, Failure("gene tree " + std::to_string(i + 1) + " has a node with a single child"));
}

// Returns only when the run keeps going and the failure belongs to the error stream; otherwise it
// throws. On return the tree merely carries its reason: telling the consumer is left to
// reportSkipped, once the tree's turn comes.
void Run::treeFailed(size_t i, const Failure& failure)
{
    if (!settings.keepGoing || failure.channel != Failure::Channel::ErrorStream) {
        consumer.failed(static_cast<int>(i) + 1, failure);
        throw namedFailure(i, failure);
    }
    trees.geneTrees[i]->skipReason = failure.message;
}

bool Run::mapNextTree()
{
    const size_t i = trees.mappedTrees;
    try {
        trees.mapNextTree();
    } catch (const Failure& failure) {
        treeFailed(i, failure);
        // The loop in prepareTrees runs until this count reaches the number of trees, so a failed
        // tree has to be counted too.
        ++trees.mappedTrees;  // skipped
    }
    return !trees.geneTrees[i]->skipped();
}

void Run::prepareSpecies()
{
    if (species) return;
    species = std::make_unique<PreparedSpecies>(*trees.speciesTree, settings);
    consumer.speciesPrepared(*trees.speciesTree);
}

int Run::threadsFor(size_t treeCount) const
{
    return treeCount < static_cast<size_t>(settings.threads) ? static_cast<int>(treeCount) : settings.threads;
}

// Shares the threads out among trees when there are fewer trees than threads, rounding down: 8
// threads over 3 trees give 2 each, while 8 trees or more, or none, give 1.
int Run::threadsEachOf(size_t treeCount) const
{
    if (treeCount == 0 || treeCount >= static_cast<size_t>(settings.threads)) return 1;
    return static_cast<int>(static_cast<size_t>(settings.threads) / treeCount);
}

void Run::speciesTreeRead(TreeSet&)
{
    memoryForTables = availableMemoryBytes();
    // The number of gene trees is not known yet, so the largest possible count stands in and the
    // thread setting alone decides. A species tree with a single child is left for checkShapes to
    // report.
    if (!startsWhileReading || threadsFor(trees.geneTrees.max_size()) < 2 || hasSingleChild(*trees.speciesTree)) return;
    try {
        trees.prepareLeafMapping(settings.leafMapping);
    } catch (const Failure&) {
        return;  // the run ends with this error in its turn
    }
    prepareSpecies();
    parallel = std::make_unique<ParallelRun>(settings, *species, consumer, settings.threads, *memoryForTables, engines);
    reading = std::make_unique<ReadingStart>(engines, species->index().size(), *parallel);
}

void Run::geneTreeRead(TreeSet&, size_t index)
{
    if (!reading || !reading->handsIn()) return;
    GeneTree& tree = *trees.geneTrees[index];
    try {
        // Without keepGoing a single child is not turned into a skip here but stops the handing in
        // below, so that checkShapes raises it. Skipped trees are reported to reading as well,
        // because plan looks up the draws counted while reading by tree index.
        if (!mapNextTree() || (settings.keepGoing && hasSingleChild(tree))) {
            if (!tree.skipped()) tree.skipReason = "gene tree " + std::to_string(index + 1) + " has a node with a single child";
            reading->treeSkipped();
            return;
        }
    } catch (const Failure&) {
        reading->stop();  // the run ends with this error in its turn
        return;
    }
    if (hasSingleChild(tree)) {
        reading->stop();
        return;
    }
    reading->treeRead(index, tree, random);
}

void Run::reconcileAll()
{
    prepareTrees();
    reconcileTrees(plan(0, trees.geneTrees.size()));
}

void Run::prepareTrees()
{
    trees.prepareLeafMapping(settings.leafMapping);
    while (trees.mappedTrees < trees.geneTrees.size()) mapNextTree();
    checkShapes(reading ? reading->drawsOfTrees().size() : 0);  // the trees before were checked while read
    prepareSpecies();
    if (!memoryForTables) memoryForTables = availableMemoryBytes();
}

// Counts draws for the trees outside first to last too, since the position where a shard starts
// depends on the trees before it. Skipped trees count 0.
RunPlan Run::plan(size_t first, size_t last)
{
    const int speciesNodes = species->index().size();
    std::vector<uint64_t> draws(trees.geneTrees.size(), 0);
    const std::vector<uint64_t> drawsWhileRead = reading ? reading->drawsOfTrees() : std::vector<uint64_t>{};
    for (size_t i = 0; i < draws.size(); ++i) {
        GeneTree& tree = *trees.geneTrees[i];
        if (tree.skipped()) continue;
        // Counted while it was read for a tree handed in then: a worker may be rerooting it.
        draws[i] = i < drawsWhileRead.size() ? drawsWhileRead[i] : reconciliationDraws(tree, speciesNodes);
    }
    return RunPlan(std::move(draws), first, last);
}

void Run::reconcileTrees(RunPlan plan)
{
    if (progress) *progress << "Computing...\n";
    const size_t first = plan.first(), last = plan.last();
    const int threads = threadsFor(last - first);
    size_t reconciled = 0;
    // Threads are shared among the trees that will really be reconciled, whereas the choice
    // between one thread and several above counts skipped trees as well.
    for (size_t i = first; i < last; ++i) reconciled += !trees.geneTrees[i]->skipped();
    threadsEach = threadsEachOf(reconciled);
    // Trees may be running already, from the reading.
    if (threads > 1 || parallel) {
        reconcileInParallel(threads, plan);
    } else {
        // Brings the sequence to where a run over all trees would be at this shard's first tree:
        // with 10 and 5 draws before it, 15 are passed over.
        random.skip(plan.startOf(first));
        consumer.start(trees, last - first);
        for (size_t i = first; i < last; ++i) {
            stopIfInterrupted();
            if (trees.geneTrees[i]->skipped()) {
                reportSkipped(i);
                continue;
            }
            if (std::optional<TreeResult> result = reconcileHere(i)) {
                handOver(*result);
            }
        }
    }
    consumer.finish();
}

// Returns nothing when the tree failed and the run goes on; the skip has then been reported
// already. The engine is made at the first tree and reused, so its tables carry over.
std::optional<TreeResult> Run::reconcileHere(size_t i)
{
    if (!engine) engine = engines.make(settings, *species, *memoryForTables);
    engine->useThreads(threadsEach);
    const RandomSequence before = random;
    try {
        return TreeResult{engine->reconcile(*trees.geneTrees[i], static_cast<int>(i) + 1, random), {}};
    } catch (const Failure& failure) {
        treeFailed(i, failure);
        random = before;  // as if the tree had not been reconciled
        reportSkipped(i);
        return std::nullopt;
    }
}

// Keeps random and the plan in step: before tree i, random stands at all.startOf(i). With draws of
// 4, 6 and 5, a failure of the second tree makes the third start at 4 instead of 10, both here and
// in what stored is asked for.
void Run::reconcileWithStoredResults(StoredResults& stored)
{
    if (progress) *progress << "Computing...\n";
    RunPlan all = plan(0, trees.geneTrees.size());
    consumer.start(trees, trees.geneTrees.size());
    for (size_t i = 0; i < trees.geneTrees.size(); ++i) {
        stopIfInterrupted();
        if (trees.geneTrees[i]->skipped()) {
            reportSkipped(i);
            continue;
        }
        std::optional<TreeOutcome> outcome = stored.take(i, *trees.geneTrees[i], all.startOf(i));
        if (!outcome) {
            if (std::optional<TreeResult> result = reconcileHere(i)) handOver(*result);
            else all.dropTree(i);
            continue;
        }
        if (outcome->error) {
            treeFailed(i, *outcome->error);
            reportSkipped(i);
            all.dropTree(i);
            continue;
        }
        // No engine drew for a stored result, so its draws are passed over by hand before the next
        // tree.
        random.skip(all.drawsOf(i));
        handOver(outcome->result);
    }
    consumer.finish();
}

void Run::handOver(TreeResult& result)
{
    consumer.prepare(result);
    consumer.consume(result);
}

void Run::reportSkipped(size_t i)
{
    ++skippedTrees;
    const GeneTree& tree = *trees.geneTrees[i];
    consumer.skipped(tree, static_cast<int>(i) + 1, tree.skipReason);
}

// Workers get their positions relative to start, and random itself stays put until the end.
// Results are taken in input order, whatever order they finish in.
void Run::reconcileInParallel(int threads, RunPlan& plan)
{
    if (!parallel)
        parallel = std::make_unique<ParallelRun>(settings, *species, consumer, threads, *memoryForTables, engines);
    const RandomSequence start = random;
    parallel->readingDone(start, threadsEach);
    const size_t first = plan.first(), last = plan.last();
    auto handIn = [&](size_t from) {
        for (size_t i = from; i < last; ++i)
            if (!trees.geneTrees[i]->skipped() && !parallel->has(i, start))
                parallel->add(i, *trees.geneTrees[i], start, plan.startOf(i));
    };
    handIn(first);
    // After the workers are started, so that no warning meets the progress line.
    consumer.start(trees, last - first);
    for (size_t i = first; i < last; ++i) {
        stopIfInterrupted();
        if (trees.geneTrees[i]->skipped()) {
            reportSkipped(i);
            continue;
        }
        TreeOutcome outcome = parallel->take(i);
        // These three end the run even when it keeps going; only an ordinary failure, handled
        // after them, can turn into a skip.
        if (outcome.interrupted) throw Interrupted();
        if (outcome.outOfMemory) throw std::bad_alloc();
        if (outcome.unexpected) std::rethrow_exception(outcome.unexpected);
        if (outcome.error) {
            treeFailed(i, *outcome.error);
            reportSkipped(i);
            // The trees after it drew from positions that counted its draws:
            // they are reconciled again from where they start without them.
            plan.dropTree(i);
            // Has to come before handIn, which passes over trees that parallel already has.
            parallel->forgetFrom(i + 1);
            handIn(i + 1);
            continue;
        }
        // No call of prepare here, unlike handOver: the consumer expects it on the thread that
        // reconciled the tree, which is a worker.
        consumer.consume(outcome.result);
    }
    parallel.reset();
    // The workers continued the sequence; leave it where the sequential run would.
    random = start;
    random.skip(plan.startOf(last));
}

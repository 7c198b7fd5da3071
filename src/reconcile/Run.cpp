#include "reconcile/Run.h"

#include <new>

#include "base/Failure.h"
#include "base/memory.h"
#include "reconcile/draw_count.h"

namespace {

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

Failure Run::namedFailure(size_t i, const Failure& failure) const
{
    return Failure(trees.familyPrefix(i) + failure.message, failure.channel);
}

void Run::checkShapes(size_t firstGeneTree)
{
    if (hasSingleChild(*trees.speciesTree)) fail("species tree has a node with a single child");
    for (size_t i = firstGeneTree; i < trees.geneTrees.size(); ++i)
        if (!trees.geneTrees[i]->skipped() && hasSingleChild(*trees.geneTrees[i]))
            treeFailed(i, Failure("gene tree " + std::to_string(i + 1) + " has a node with a single child"));
}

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

void Run::speciesTreeRead(TreeSet&)
{
    memoryForTables = availableMemoryBytes();
    if (!startsWhileReading || settings.threads < 2 || hasSingleChild(*trees.speciesTree)) return;
    try {
        trees.prepareLeafMapping(settings.leafMapping);
    } catch (const Failure&) {
        return;  // the run ends with this error in its turn
    }
    prepareSpecies();
    parallel = std::make_unique<ParallelRun>(settings, *species, consumer, settings.threads, *memoryForTables, engines);
    heldWhileReadingLimit = availableMemoryBytes() / 8;
    handingIn = true;
}

void Run::geneTreeRead(TreeSet&, size_t index)
{
    if (!handingIn) return;
    GeneTree& tree = *trees.geneTrees[index];
    try {
        if (!mapNextTree() || (settings.keepGoing && hasSingleChild(tree))) {
            if (!tree.skipped()) tree.skipReason = "gene tree " + std::to_string(index + 1) + " has a node with a single child";
            // A skipped tree draws nothing.
            drawsOfTree.push_back(0);
            return;
        }
    } catch (const Failure&) {
        handingIn = false;  // the run ends with this error in its turn
        return;
    }
    if (hasSingleChild(tree)) {
        handingIn = false;
        return;
    }
    const int speciesNodes = species->index().size();
    const uint64_t firstDraw = drawsWhileReading;
    drawsOfTree.push_back(reconciliationDraws(tree, speciesNodes));
    drawsWhileReading += drawsOfTree.back();
    // Larger tables are admitted by the memory available once all trees are in.
    if (engines.tableBytes(tree.nodes.size(), static_cast<size_t>(speciesNodes)) >= smallTableBytes) return;
    // Results wait for the end of the reading: they may take part of the
    // memory, not all of it.
    if (parallel->heldBytes() > heldWhileReadingLimit) {
        handingIn = false;
        return;
    }
    // Trees handed in so far assumed that no later tree draws; once one has,
    // they are reconciled again after the reading and no more are handed in.
    if (!startWhileReading) startWhileReading = random;
    if (startWhileReading->currentState() != random.currentState()) {
        handingIn = false;
        return;
    }
    parallel->add(index, tree, *startWhileReading, firstDraw);
}

void Run::reconcileAll()
{
    prepareTrees();
    reconcileTrees(0, trees.geneTrees.size());
}

void Run::prepareTrees()
{
    trees.prepareLeafMapping(settings.leafMapping);
    while (trees.mappedTrees < trees.geneTrees.size()) mapNextTree();
    checkShapes(drawsOfTree.size());  // the trees before were checked while read
    prepareSpecies();
    if (!memoryForTables) memoryForTables = availableMemoryBytes();
}

std::vector<uint64_t> Run::drawsByTree()
{
    const int speciesNodes = species->index().size();
    std::vector<uint64_t> draws(trees.geneTrees.size(), 0);
    for (size_t i = 0; i < draws.size(); ++i)
        if (!trees.geneTrees[i]->skipped()) draws[i] = reconciliationDraws(*trees.geneTrees[i], speciesNodes);
    return draws;
}

void Run::reconcileTrees(size_t first, size_t last)
{
    if (progress) *progress << "Computing...\n";
    const size_t treeCount = last - first;
    const int threads = settings.threads < static_cast<int>(treeCount) ? settings.threads : static_cast<int>(treeCount);
    // Trees may be running already, from the reading.
    if (threads > 1 || parallel) {
        reconcileInParallel(threads, first, last);
    } else {
        if (first > 0) {
            const std::vector<uint64_t> draws = drawsByTree();
            for (size_t i = 0; i < first; ++i) random.skip(draws[i]);
        }
        consumer.start(trees, last - first);
        for (size_t i = first; i < last; ++i) {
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

std::optional<TreeResult> Run::reconcileHere(size_t i)
{
    if (!engine) engine = engines.make(settings, *species, *memoryForTables);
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

void Run::reconcileWithStoredResults(StoredResults& stored)
{
    if (progress) *progress << "Computing...\n";
    const std::vector<uint64_t> draws = drawsByTree();
    consumer.start(trees, trees.geneTrees.size());
    uint64_t position = 0;  // of the next tree in the sequence
    for (size_t i = 0; i < trees.geneTrees.size(); ++i) {
        if (trees.geneTrees[i]->skipped()) {
            reportSkipped(i);
            continue;
        }
        std::optional<TreeOutcome> outcome = stored.take(i, *trees.geneTrees[i], position);
        if (!outcome) {
            if (std::optional<TreeResult> result = reconcileHere(i)) {
                position += draws[i];
                handOver(*result);
            }
            continue;
        }
        if (outcome->error) {
            treeFailed(i, *outcome->error);
            reportSkipped(i);
            continue;
        }
        random.skip(draws[i]);
        position += draws[i];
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

void Run::reconcileInParallel(int threads, size_t first, size_t last)
{
    if (!parallel)
        parallel = std::make_unique<ParallelRun>(settings, *species, consumer, threads, *memoryForTables, engines);
    const RandomSequence start = random;
    parallel->readingDone(start);
    const size_t treeCount = trees.geneTrees.size();
    const int speciesNodes = species->index().size();
    // The draws of every tree, and the position each starts from: the draws
    // of the trees before it that are not skipped.
    std::vector<uint64_t> treeDraws(treeCount, 0);
    uint64_t draws = 0;
    for (size_t i = 0; i < last; ++i) {
        GeneTree& tree = *trees.geneTrees[i];
        if (tree.skipped()) continue;
        // Counted before the tree is handed in, or while it was read: a worker
        // may be rerooting it.
        treeDraws[i] = i < drawsOfTree.size() ? drawsOfTree[i] : reconciliationDraws(tree, speciesNodes);
        if (i >= first && !parallel->has(i, start)) parallel->add(i, tree, start, draws);
        draws += treeDraws[i];
    }
    // After the workers are started, so that no warning meets the progress line.
    consumer.start(trees, last - first);
    draws = 0;
    for (size_t i = 0; i < first; ++i) draws += treeDraws[i];
    for (size_t i = first; i < last; ++i) {
        if (trees.geneTrees[i]->skipped()) {
            reportSkipped(i);
            continue;
        }
        TreeOutcome outcome = parallel->take(i);
        if (outcome.outOfMemory) throw std::bad_alloc();
        if (outcome.unexpected) std::rethrow_exception(outcome.unexpected);
        if (outcome.error) {
            treeFailed(i, *outcome.error);
            reportSkipped(i);
            // The trees after it drew from positions that counted its draws:
            // they are reconciled again from where they start without them.
            parallel->forgetFrom(i + 1);
            uint64_t next = draws;
            for (size_t j = i + 1; j < last; ++j) {
                if (trees.geneTrees[j]->skipped()) continue;
                parallel->add(j, *trees.geneTrees[j], start, next);
                next += treeDraws[j];
            }
            continue;
        }
        draws += treeDraws[i];
        consumer.consume(outcome.result);
    }
    parallel.reset();
    // The workers continued the sequence; leave it where the sequential run would.
    random = start;
    random.skip(draws);
}

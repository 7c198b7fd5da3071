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
         std::ostream* progress)
    : settings(settings), trees(trees), random(random), consumer(consumer), progress(progress)
{
}

// The workers end before the species preparation they read goes.
Run::~Run() { parallel.reset(); }

Failure Run::namedFailure(size_t i, const Failure& failure) const
{
    return Failure(trees.familyPrefix(i) + failure.message, failure.channel);
}

void Run::checkShapes(size_t firstGeneTree) const
{
    if (hasSingleChild(*trees.speciesTree)) fail("species tree has a node with a single child");
    for (size_t i = firstGeneTree; i < trees.geneTrees.size(); ++i)
        if (hasSingleChild(*trees.geneTrees[i]))
            fail(trees.familyPrefix(i) + "gene tree " + std::to_string(i + 1) + " has a node with a single child");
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
    if (settings.threads < 2 || hasSingleChild(*trees.speciesTree)) return;
    try {
        trees.prepareLeafMapping(settings.leafMapping);
    } catch (const Failure&) {
        return;  // the run ends with this error in its turn
    }
    prepareSpecies();
    parallel = std::make_unique<ParallelRun>(settings, *species, consumer, settings.threads, *memoryForTables);
    heldWhileReadingLimit = availableMemoryBytes() / 8;
    handingIn = true;
}

void Run::geneTreeRead(TreeSet&, size_t index)
{
    if (!handingIn) return;
    GeneTree& tree = *trees.geneTrees[index];
    try {
        trees.mapNextTree();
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
    if (CostTables::bytesFor(tree.nodes.size(), static_cast<size_t>(speciesNodes)) >= smallTableBytes) return;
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
    trees.createLeafMapping(settings.leafMapping);
    checkShapes(drawsOfTree.size());  // the trees before were checked while read
    prepareSpecies();
    if (!memoryForTables) memoryForTables = availableMemoryBytes();
    if (progress) *progress << "Computing...\n";
    const size_t treeCount = trees.geneTrees.size();
    const int threads = settings.threads < static_cast<int>(treeCount) ? settings.threads : static_cast<int>(treeCount);
    // Trees may be running already, from the reading.
    if (threads > 1 || parallel) {
        reconcileInParallel(threads);
    } else {
        consumer.start(treeCount);
        if (!reconciler) reconciler.emplace(settings, *species, *memoryForTables);
        for (size_t i = 0; i < treeCount; ++i) {
            TreeResult result;
            try {
                result = TreeResult{reconciler->reconcile(*trees.geneTrees[i], static_cast<int>(i) + 1, random), {}};
            } catch (const Failure& failure) {
                throw namedFailure(i, failure);
            }
            consumer.prepare(result);
            consumer.consume(result);
        }
    }
    consumer.finish();
}

void Run::reconcileInParallel(int threads)
{
    if (!parallel) parallel = std::make_unique<ParallelRun>(settings, *species, consumer, threads, *memoryForTables);
    const RandomSequence start = random;
    parallel->readingDone(start);
    const size_t treeCount = trees.geneTrees.size();
    const int speciesNodes = species->index().size();
    uint64_t draws = 0;
    for (size_t i = 0; i < treeCount; ++i) {
        GeneTree& tree = *trees.geneTrees[i];
        // Counted before the tree is handed in, or while it was read: a worker
        // may be rerooting it.
        const uint64_t treeDraws = i < drawsOfTree.size() ? drawsOfTree[i] : reconciliationDraws(tree, speciesNodes);
        if (!parallel->has(i, start)) parallel->add(i, tree, start, draws);
        draws += treeDraws;
    }
    // After the workers are started, so that no warning meets the progress line.
    consumer.start(treeCount);
    for (size_t i = 0; i < treeCount; ++i) {
        TreeOutcome outcome = parallel->take(i);
        if (outcome.error) throw namedFailure(i, *outcome.error);
        if (outcome.outOfMemory) throw std::bad_alloc();
        consumer.consume(outcome.result);
    }
    parallel.reset();
    // The workers continued the sequence; leave it where the sequential run would.
    random = start;
    random.skip(draws);
}

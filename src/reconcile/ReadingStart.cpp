#include "reconcile/ReadingStart.h"

#include "base/memory.h"
#include "reconcile/draw_count.h"

ReadingStart::ReadingStart(const TreeEngineKind& engines, int speciesNodes, ParallelRun& pool)
    : engines(engines),
      speciesNodes(speciesNodes),
      pool(pool),
      // Results wait for the end of the reading: they may take part of the
      // memory, not all of it.
      heldLimit(availableMemoryBytes() / 8)
{
}

void ReadingStart::treeRead(size_t index, GeneTree& tree, const RandomSequence& random)
{
    if (!handingIn) return;
    const uint64_t firstDraw = drawsSoFar;
    draws.push_back(reconciliationDraws(tree, speciesNodes));
    drawsSoFar += draws.back();
    // Larger tables are admitted by the memory available once all trees are in.
    if (engines.tableBytes(tree.nodes.size(), static_cast<size_t>(speciesNodes)) >= smallTableBytes) return;
    if (pool.heldBytes() > heldLimit) {
        handingIn = false;
        return;
    }
    // Trees handed in so far assumed that no later tree draws; once one has,
    // they are reconciled again after the reading and no more are handed in.
    if (!start) start = random;
    if (start->currentState() != random.currentState()) {
        handingIn = false;
        return;
    }
    pool.add(index, tree, *start, firstDraw);
}

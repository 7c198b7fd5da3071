// Starting gene trees on the workers while later ones are still read. A
// tree's start in the sequence is only certain once the input is read (a
// later tree may draw for a multifurcation), so trees are handed in from the
// sequence as it stood when the first of them was read, until a tree read
// has drawn from it or the results waiting for the reading's end grow too
// large. The run reconciles again, after the reading, every tree handed in
// whose start turns out to differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/RandomSequence.h"
#include "reconcile/ParallelRun.h"
#include "reconcile/TreeEngine.h"
#include "tree/GeneTree.h"

class ReadingStart {
public:
    // Hands trees to pool, which must outlive this; engines measure their tables.
    ReadingStart(const TreeEngineKind& engines, int speciesNodes, ParallelRun& pool);

    // Gene tree index, the next one read, mapped and checked: hands it to the
    // pool when it may start now; random is the run's sequence as the reading
    // leaves it.
    void treeRead(size_t index, GeneTree& tree, const RandomSequence& random);
    // The next tree read is skipped: it draws nothing.
    void treeSkipped() { draws.push_back(0); }
    // No more trees are handed in: the reading found what the run checks
    // only after the reading.
    void stop() { handingIn = false; }
    bool handsIn() const { return handingIn; }
    // The draws of the trees read so far, by gene tree.
    const std::vector<uint64_t>& drawsOfTrees() const { return draws; }

private:
    const TreeEngineKind& engines;
    const int speciesNodes;
    ParallelRun& pool;
    bool handingIn = true;
    std::vector<uint64_t> draws;
    uint64_t drawsSoFar = 0;                // their sum
    std::optional<RandomSequence> start;    // the trees handed in start from it
    const size_t heldLimit;                 // results kept until the reading ends
};

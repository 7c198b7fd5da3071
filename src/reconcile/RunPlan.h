// Where each gene tree of a run starts in the run's sequence, shared by the
// sequential, threaded, shard and merge runs: the draws of every tree (none
// for a skipped one) and their running sums, and the trees this run or shard
// reconciles. A tree that fails as it is reconciled draws nothing in the
// end, and the trees after it start earlier.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class RunPlan {
public:
    // Trees first to last - 1 of those whose draws are given, by input index.
    RunPlan(std::vector<uint64_t> drawsByTree, size_t first, size_t last)
        : draws(std::move(drawsByTree)), starts(draws.size() + 1, 0), firstTree(first), lastTree(last)
    {
        sumFrom(0);
    }

    size_t first() const { return firstTree; }
    size_t last() const { return lastTree; }
    // The draws of the trees before tree i.
    uint64_t startOf(size_t i) const { return starts[i]; }
    uint64_t drawsOf(size_t i) const { return draws[i]; }
    // Tree i failed: its draws no longer count.
    void dropTree(size_t i)
    {
        draws[i] = 0;
        sumFrom(i);
    }

private:
    void sumFrom(size_t i)
    {
        for (; i < draws.size(); ++i) starts[i + 1] = starts[i] + draws[i];
    }

    std::vector<uint64_t> draws;
    std::vector<uint64_t> starts;  // one more than the trees
    size_t firstTree, lastTree;
};

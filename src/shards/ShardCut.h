// How a run is cut into shards: contiguous runs of the gene trees in input
// order, balanced by the work of each tree rather than by their number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Shard index of count (1 ≤ index ≤ count), as --shard K/N names it.
struct ShardChoice {
    int index = 1;
    int count = 1;
};

// Gene trees first to last - 1 (from 0, in input order).
struct TreeRange {
    size_t first = 0;
    size_t last = 0;
};

// The trees of the shard, by the work of every tree (the cells of its cost
// tables; 0 for a tree that is skipped). A tree belongs to the shard in
// which the middle of its work falls, so every shard gets about a count-th
// of the work and may get no tree at all.
TreeRange shardTrees(const std::vector<uint64_t>& work, ShardChoice shard);

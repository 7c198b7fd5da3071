#include "shards/ShardCut.h"

namespace {

// Exact on every machine, so that shards run on different ones cut alike.
__extension__ typedef unsigned __int128 Wide;

// The shard (from 0) of a tree whose work starts at before and is work:
// twice the middle of its work against twice the total, in integers.
size_t shardOf(uint64_t before, uint64_t work, uint64_t total, size_t count)
{
    const Wide middle = static_cast<Wide>(before) * 2 + work;
    const size_t shard = static_cast<size_t>(middle * count / (static_cast<Wide>(total) * 2));
    return shard < count ? shard : count - 1;
}

}  // namespace

TreeRange shardTrees(const std::vector<uint64_t>& work, ShardChoice shard)
{
    const size_t count = static_cast<size_t>(shard.count), wanted = static_cast<size_t>(shard.index - 1);
    uint64_t total = 0;
    for (uint64_t w : work) total += w;
    TreeRange range{work.size(), work.size()};
    bool found = false;
    uint64_t before = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        // Without any work (every tree skipped) the trees are cut by number.
        const size_t of = total ? shardOf(before, work[i], total, count) : i * count / work.size();
        before += work[i];
        if (of < wanted) continue;
        if (of > wanted) {
            if (!found) range.first = range.last = i;
            return range;
        }
        if (!found) range.first = i;
        found = true;
        range.last = i + 1;
    }
    if (!found) range.first = range.last = work.size();
    return range;
}

/*
 * Checks the cut of a list of trees into shards by their work. A helper asks for the range of each
 * shard from 1 to count, and the tests look at these half-open ranges as one sequence, because
 * each range comes from its own call and must still start where the one before it ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shards/ShardCut.h"

namespace {

// The ranges of all shards of count.
std::vector<TreeRange> allShards(const std::vector<uint64_t>& work, int count)
{
    std::vector<TreeRange> ranges;
    for (int k = 1; k <= count; ++k) ranges.push_back(shardTrees(work, {k, count}));
    return ranges;
}

// Every cut is contiguous and covers every tree once, in order.
void expectCover(const std::vector<TreeRange>& ranges, size_t trees)
{
    size_t next = 0;
    for (const TreeRange& range : ranges) {
        EXPECT_EQ(range.first, next);
        EXPECT_LE(range.first, range.last);
        next = range.last;
    }
    EXPECT_EQ(next, trees);
}

TEST(ShardCut, BalancesByWorkNotByNumber)
{
    // One large tree and many small ones: the large one has a shard alone.
    std::vector<uint64_t> work(100, 1);
    work[0] = 100;
    const std::vector<TreeRange> ranges = allShards(work, 2);
    expectCover(ranges, work.size());
    // The work adds up to 100 + 99 = 199, so tree 0 alone is over half of it; a cut by number
    // would end the first shard at 50.
    EXPECT_EQ(ranges[0].last, 1u);
}

TEST(ShardCut, CoversEveryTreeOnceForAnyCount)
{
    const std::vector<std::vector<uint64_t>> inputs{
        {5, 3, 8, 1, 0, 9, 2, 2, 7}, {1}, {0, 0, 0}, {}, {0, 4, 0, 0, 4, 0}, {1000000000000ull, 1, 1}};
    for (const std::vector<uint64_t>& work : inputs)
        for (int count : {1, 2, 3, 7, 20}) {
            SCOPED_TRACE(testing::Message() << work.size() << " trees in " << count << " shards");
            expectCover(allShards(work, count), work.size());
        }
}

TEST(ShardCut, MoreShardsThanTreesLeavesSomeEmpty)
{
    const std::vector<TreeRange> ranges = allShards({4, 4, 4}, 7);
    expectCover(ranges, 3);
    int empty = 0;
    for (const TreeRange& range : ranges) empty += range.first == range.last;
    // That leaves three filled ranges for three trees, so none holds two.
    EXPECT_EQ(empty, 4);
}

TEST(ShardCut, EqualTreesAreCutEvenly)
{
    const std::vector<uint64_t> work(12, 10);
    for (const TreeRange& range : allShards(work, 4)) EXPECT_EQ(range.last - range.first, 3u);
}

}  // namespace

/*
 * Checks an index that finds the position of the smallest value between two positions, both
 * included and given in either order, with the leftmost position winning a tie. The index splits
 * the values into blocks of 32 and keeps a minimum position for each block, levels of minima over
 * runs of blocks, and a bit mask for each position. Hand-made arrays steer a query to one of these
 * parts, the tables are compared with their definitions, and many queries are compared with plain
 * scans.
 */
#include "tree/RangeMinimumIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// An index with the values it was built over.
struct Rmq {
    explicit Rmq(std::vector<unsigned int> v) : values(v), index(std::move(v)) {}

    unsigned int query(unsigned int i, unsigned int j) const { return index.query(i, j); }
    // The module's own scan. AllPairsAgreeWithTheScan checks it against leftmostMin, and the test
    // of large arrays then relies on it as the reference.
    unsigned int naive(unsigned int i, unsigned int j) const { return RangeMinimumIndex::naiveQuery(values, i, j); }

    // Must stay declared before index: the constructor copies v into this member and then moves v
    // into the index. In the other order the copy would be taken from a vector already moved from.
    std::vector<unsigned int> values;
    RangeMinimumIndex index;
};

// Leftmost position of the minimum of values[lo..hi], written independently
// of the module.
unsigned int leftmostMin(const std::vector<unsigned int>& values, unsigned int lo, unsigned int hi)
{
    unsigned int best = lo;
    // The end hi is included, and the strict comparison below keeps the earlier position when
    // values are equal.
    for (unsigned int x = lo; x <= hi; ++x)
        if (values[x] < values[best]) best = x;
    return best;
}

struct Pattern {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything. The random
    // engine is passed in for that reason.
    unsigned int (*value)(unsigned int j, std::mt19937& random);
};

// Some tests pick patterns[1] by its position to get many ties, so new entries belong after it.
const Pattern patterns[] = {
    {"random", [](unsigned int, std::mt19937& r) { return static_cast<unsigned int>(r()); }},
    {"few values", [](unsigned int, std::mt19937& r) { return static_cast<unsigned int>(r() % 3); }},
    // Runs of 13 equal values, crossing every block border at another offset.
    {"runs", [](unsigned int j, std::mt19937&) { return (j / 13) % 4; }},
    {"all equal", [](unsigned int, std::mt19937&) { return 7u; }},
    {"increasing", [](unsigned int j, std::mt19937&) { return j; }},
    {"decreasing", [](unsigned int j, std::mt19937&) { return 100000u - j; }},
    // Values above 2^31 must compare as unsigned.
    {"high bit", [](unsigned int, std::mt19937& r) { return 0x7ffffffeu + static_cast<unsigned int>(r() % 4); }},
    {"tree depths", [](unsigned int j, std::mt19937&) { return j % 2 ? 1u + (j % 7) : 2u + (j % 5); }},
};

std::vector<unsigned int> makeValues(const Pattern& pattern, unsigned int n, std::mt19937& random)
{
    std::vector<unsigned int> values(n);
    for (unsigned int j = 0; j < n; ++j) values[j] = pattern.value(j, random);
    return values;
}

}  // namespace

TEST(RangeMinimumIndex, SingleValue)
{
    // One value makes one block, and a level needs at least two, so there is none.
    Rmq rmq({42});
    EXPECT_EQ(rmq.index.levelCount(), 0u);
    EXPECT_EQ(rmq.query(0, 0), 0u);
    EXPECT_EQ(rmq.naive(0, 0), 0u);
}

TEST(RangeMinimumIndex, ListedCases)
{
    // The minimum 1 stands at positions 1 and 2. A range from 0 must give 1 in either order of the
    // ends, while a range from 2 gives 2.
    Rmq rmq({3, 1, 1, 2});
    EXPECT_EQ(rmq.query(0, 3), 1u);
    EXPECT_EQ(rmq.query(3, 0), 1u);
    EXPECT_EQ(rmq.query(2, 3), 2u);
    EXPECT_EQ(rmq.query(3, 3), 3u);
    EXPECT_EQ(rmq.naive(3, 0), 1u);
    EXPECT_EQ(rmq.naive(2, 3), 2u);

    std::mt19937 random(3);
    // The values are 0 to 2, so ties are frequent and swapped ends could easily give another
    // position. The range 2 to 7 lies in one block, and 3 to 90 runs from block 0 to block 2.
    Rmq large(makeValues(patterns[1], 100, random));
    EXPECT_EQ(large.query(7, 2), large.query(2, 7));
    EXPECT_EQ(large.query(90, 3), large.query(3, 90));
}

TEST(RangeMinimumIndex, TwoBlocksCompareOnlyTheEnds)
{
    // n = 33: the second block holds one position.
    std::vector<unsigned int> values(33, 10);
    // Position 32 is the only one of block 1. A query from 5 to 32 touches two neighbouring blocks
    // with no whole block between them.
    values[32] = 4;
    Rmq rmq(values);
    EXPECT_EQ(rmq.query(5, 32), 32u);
    EXPECT_EQ(rmq.query(5, 31), 5u);
    // Now both blocks hold a 4, at 20 and at 32, and the left one must win. A query from 21 leaves
    // out the first and gives 32.
    values[20] = 4;
    Rmq tie(values);
    EXPECT_EQ(tie.query(5, 32), 20u);
    EXPECT_EQ(tie.query(21, 32), 32u);
}

// Blocks 1 to 6 are covered by entries 1 (blocks 1-4) and 3 (blocks 3-6) of
// level 1; each case puts the minimum where only one of them sees it.
TEST(RangeMinimumIndex, BlockZeroToBlockSevenUsesLevelOne)
{
    struct Case {
        const char* name;
        unsigned int minimumAt;
        unsigned int expected;
    };
    const Case cases[] = {
        {"in block 1", 40, 40},
        {"in block 2 only seen by entry 1", 70, 70},
        {"in block 5 only seen by entry 3", 170, 170},
        {"in block 6", 200, 200},
        {"in block 7 beyond the query", 240, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 256 values make eight blocks. The query from 3 to 230 starts in block 0 and ends in
        // block 7, which begins at 224. Position 240 is in block 7 too but after the end, so its
        // 10 must not be seen and the 20 at position 3 wins.
        std::vector<unsigned int> values(256, 50);
        values[3] = 20;  // the left candidate
        values[c.minimumAt] = 10;
        Rmq rmq(values);
        ASSERT_GT(rmq.index.levelCount(), 0u);
        EXPECT_EQ(rmq.query(3, 230), c.expected);
    }
    // Equal minima in both halves of the middle: the leftmost wins.
    std::vector<unsigned int> values(256, 50);
    // Position 70 is in block 2 and position 170 in block 5, so each half sees one of the two.
    // Starting at 100 leaves only the second.
    values[70] = values[170] = 10;
    Rmq tie(values);
    EXPECT_EQ(tie.query(3, 230), 70u);
    EXPECT_EQ(tie.query(100, 230), 170u);
}

// The tables hold what their definitions say, for every block and level.
TEST(RangeMinimumIndex, TablesFollowTheirDefinitions)
{
    std::mt19937 random(11);
    // The sizes lie on and next to multiples of 32, where the last block is full or holds a single
    // value, and 200 and 1000 leave it partly filled.
    for (unsigned int n : {1u, 31u, 32u, 33u, 64u, 65u, 200u, 1000u, 4097u}) {
        for (const Pattern& pattern : patterns) {
            SCOPED_TRACE(testing::Message() << pattern.name << " n " << n);
            Rmq rmq(makeValues(pattern, n, random));
            const std::vector<unsigned int>& v = rmq.values;
            // The number of blocks, n / 32 rounded up: 32 values give 1 and 33 give 2.
            const unsigned int nb = ((n - 1) >> 5) + 1;
            EXPECT_EQ(rmq.index.values(), v);
            ASSERT_EQ(rmq.index.blockMinima().size(), nb);
            for (unsigned int b = 0; b < nb; ++b)
                ASSERT_EQ(rmq.index.blockMinima()[b], leftmostMin(v, 32 * b, std::min(n, 32 * b + 32) - 1));

            // Level k exists if a run of 2^(k+1) blocks fits. With n = 200 there are 7 blocks, so
            // runs of 2 and 4 fit, 8 does not, and there are two levels.
            unsigned int levels = 0;
            while ((2u << levels) <= nb) ++levels;
            EXPECT_EQ(rmq.index.levelCount(), levels);
            for (unsigned int k = 0; k < levels; ++k) {
                const unsigned int span = 2u << k;
                // Entries start at every block from which the whole run fits, so neighbouring
                // entries overlap. Only the last block can be short, hence the limit to n.
                for (unsigned int b = 0; b + span <= nb; ++b)
                    ASSERT_EQ(rmq.index.levelEntry(k, b),
                              leftmostMin(v, 32 * b, std::min(n, 32 * (b + span)) - 1))
                        << "level " << k << " entry " << b;
            }

            for (unsigned int j = 0; j < n; ++j) {
                const unsigned int start = j & ~31u;
                unsigned int expected = 0;
                for (unsigned int i = start; i < j; ++i) {
                    // Position i is marked if no later value up to j is smaller. The leftmost
                    // minimum of a range within the block that ends at j is thus the first marked
                    // position in it, or j itself if there is none. For 3, 1, 1, 2 and j = 3
                    // positions 1 and 2 are marked, which gives the mask 6.
                    bool marked = true;
                    for (unsigned int x = i + 1; x <= j; ++x) marked = marked && v[i] <= v[x];
                    if (marked) expected |= 1u << (i - start);
                }
                ASSERT_EQ(rmq.index.prefixMasks()[j], expected) << "position " << j;
            }
        }
    }
}

TEST(RangeMinimumIndex, AllPairsAgreeWithTheScan)
{
    std::mt19937 random(1);
    for (unsigned int n : {1u, 2u, 31u, 32u, 33u, 63u, 64u, 65u, 97u, 160u, 300u}) {
        for (const Pattern& pattern : patterns) {
            SCOPED_TRACE(testing::Message() << pattern.name << " n " << n);
            Rmq rmq(makeValues(pattern, n, random));
            for (unsigned int i = 0; i < n; ++i) {
                // j runs over all positions, not just those from i on, so each pair is also asked
                // with its ends swapped.
                for (unsigned int j = 0; j < n; ++j) {
                    const unsigned int expected = leftmostMin(rmq.values, std::min(i, j), std::max(i, j));
                    ASSERT_EQ(rmq.naive(i, j), expected) << i << " " << j;
                    ASSERT_EQ(rmq.query(i, j), expected) << i << " " << j;
                }
            }
        }
    }
}

TEST(RangeMinimumIndex, RandomPairsOfLargeArraysAgreeWithTheScan)
{
    std::mt19937 random(99);
    for (unsigned int n : {1000u, 4096u, 10007u}) {
        for (const Pattern& pattern : patterns) {
            SCOPED_TRACE(testing::Message() << pattern.name << " n " << n);
            Rmq rmq(makeValues(pattern, n, random));
            // Both bounds of this distribution are included, so n - 1 is the last valid position.
            std::uniform_int_distribution<unsigned int> position(0, n - 1);
            for (int q = 0; q < 20000; ++q) {
                const unsigned int i = position(random), j = position(random);
                ASSERT_EQ(rmq.query(i, j), rmq.naive(i, j)) << i << " " << j;
            }
        }
    }
}

// The species tree builds its index again after its links change.
TEST(RangeMinimumIndex, BuildingAgainReplacesTheTables)
{
    std::mt19937 random(5);
    // 300 values make ten blocks and three levels. The five values built next make one block and
    // no level, so anything left over from the first build would show in the sizes.
    RangeMinimumIndex index(makeValues(patterns[1], 300, random));
    const std::vector<unsigned int> small = {4, 2, 9, 2, 1};
    index.build(small);
    EXPECT_EQ(index.values(), small);
    EXPECT_EQ(index.levelCount(), 0u);
    EXPECT_EQ(index.blockMinima().size(), 1u);
    EXPECT_EQ(index.prefixMasks().size(), small.size());
    for (unsigned int i = 0; i < 5; ++i)
        for (unsigned int j = 0; j < 5; ++j)
            ASSERT_EQ(index.query(i, j), leftmostMin(small, std::min(i, j), std::max(i, j))) << i << " " << j;
}

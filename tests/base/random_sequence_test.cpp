/*
 * Compares RandomSequence with fixed reference values, checks its range over 100000 draws, and
 * checks that skip(k) leaves the same state as k calls of next.
 */
#include "base/RandomSequence.h"

#include <gtest/gtest.h>

TEST(RandomSequence, FollowsThePortableGenerator)
{
    // First values of the C standard's example generator for seed 1.
    RandomSequence random(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int value : expected) EXPECT_EQ(random.next(), value);
}

TEST(RandomSequence, ValuesStayBelow32768)
{
    RandomSequence random(12345);
    for (int i = 0; i < 100000; ++i) {
        const int value = random.next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RandomSequence::MAX);
    }
}

TEST(RandomSequence, SkipEqualsThatManyDraws)
{
    // The seeds include both ends of the 32-bit range, and k = 0 must leave the state alone.
    for (uint32_t seed : {0u, 1u, 42u, 65534u, 4294967295u}) {
        for (uint64_t k : {0ull, 1ull, 2ull, 3ull, 31ull, 32ull, 1000ull, 65537ull, 1000003ull}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " k " << k);
            RandomSequence stepped(seed), skipped(seed);
            for (uint64_t i = 0; i < k; ++i) stepped.next();
            skipped.skip(k);
            EXPECT_EQ(skipped.currentState(), stepped.currentState());
            // One more draw from each shows that the sequences also go on alike after the jump.
            EXPECT_EQ(skipped.next(), stepped.next());
        }
    }
}

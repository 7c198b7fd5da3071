/*
 * Checks that quotaProcessors divides a quota by its period and rounds up, with 0 for text that
 * sets no limit, and that availableProcessors gives at least 1.
 */
#include "base/processors.h"

#include <gtest/gtest.h>

namespace {

TEST(Processors, CgroupQuotaRoundedUp)
{
    struct Case {
        const char* quota;
        const char* period;
        unsigned int processors;
    };
    // 150000 over 100000 is 1.5 and gives 2; 50000 gives 1, since 0 is kept for no quota.
    const Case cases[] = {
        {"200000", "100000", 2}, {"150000", "100000", 2}, {"50000", "100000", 1}, {"100000", "100000", 1},
        // No quota, or not a quota.
        {"max", "100000", 0}, {"-1", "100000", 0}, {"", "100000", 0}, {"100000", "0", 0}, {"10x", "100000", 0},
        {"100000", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quota) + " " + c.period);
        EXPECT_EQ(quotaProcessors(c.quota, c.period), c.processors);
    }
}

TEST(Processors, AtLeastOne) { EXPECT_GE(availableProcessors(), 1u); }

}  // namespace

// The elapsed-time text of the time line.
#include "base/elapsed_text.h"

#include <gtest/gtest.h>

namespace {

// Once a unit is written, the smaller ones follow even when they are 0: 3600 gives "1h 0m 0s".
// 90061 is 86400 + 3600 + 60 + 1, hence one of each unit.
TEST(ElapsedText, WritesOnlyFromTheFirstNonZeroUnit)
{
    const struct {
        unsigned long seconds;
        const char* text;
    } cases[] = {
        {0, "0s"},
        {59, "59s"},
        {60, "1m 0s"},
        {65, "1m 5s"},
        {3599, "59m 59s"},
        {3600, "1h 0m 0s"},
        {3601, "1h 0m 1s"},
        {86399, "23h 59m 59s"},
        {86400, "1d 0h 0m 0s"},
        {90061, "1d 1h 1m 1s"},
        {10 * 86400 + 5, "10d 0h 0m 5s"},
    };
    for (const auto& c : cases) EXPECT_EQ(elapsedText(c.seconds), c.text) << c.seconds << " seconds";
}

}  // namespace

// The records of a shard's file read back what was written, and nothing
// that is not exactly a record of the type asked for.
#include <gtest/gtest.h>

#include "shards/shard_records.h"

namespace {

TEST(ShardRecords, WrittenRecordsReadBack)
{
    // The nine values stand in the written line in the order of the braces. Negative numbers keep
    // their sign, and a tab separates the fields.
    std::string text;
    appendRecord(text, TreeRecord{12, -5, 1, 2, 3, 4, 0, -1, 7});
    EXPECT_EQ(text, "tree\t12\t-5\t1\t2\t3\t4\t0\t-1\t7\n");
    TreeRecord tree;
    // The written text ends in a line feed, which is no part of what parseRecord takes, so the
    // last character is cut off.
    ASSERT_TRUE(parseRecord(std::string_view(text).substr(0, text.size() - 1), tree));
    EXPECT_EQ(tree.cost, -5);
    EXPECT_EQ(tree.nodes, 7);

    text.clear();
    // The tab, backslash and line feed in the message are written as two characters each, so that
    // the message stays one field on one line.
    appendRecord(text, FailedRecord{3, "error", EscapedText{"a\tb\\c\nd"}});
    EXPECT_EQ(text, "failed\t3\terror\ta\\tb\\\\c\\nd\n");
    FailedRecord failed;
    ASSERT_TRUE(parseRecord(std::string_view(text).substr(0, text.size() - 1), failed));
    EXPECT_EQ(failed.message.text, "a\tb\\c\nd");

    text.clear();
    // The count is 30 digits long, more than a 64-bit integer holds, and is carried as text.
    appendRecord(text, SupportRow{4, 2, 5, 6, "123456789012345678901234567890", 1.0 / 3});
    SupportRow support;
    ASSERT_TRUE(parseRecord(std::string_view(text).substr(0, text.size() - 1), support));
    EXPECT_EQ(support.count, "123456789012345678901234567890");
    EXPECT_EQ(support.support, 1.0 / 3);  // the shortest form that reads back exactly
}

TEST(ShardRecords, AnythingElseIsRefused)
{
    // Near misses of eight decimal fields: one too few or too many, an empty one, a plus sign, a
    // trailing space, hexadecimal, and 2147483648, one above the largest 32-bit int.
    for (const char* line : {"0\t1\t2\t3\t4\t5\t6", "0\t1\t2\t3\t4\t5\t6\t7\t8", "0\t1\t2\t3\t4\t5\t6\t7\t",
                             "\t0\t1\t2\t3\t4\t5\t6\t7", "0\t1\t2\t3\t4\t5\t6\t+7", "0\t1\t2\t3\t4\t5\t6\t7 ",
                             "0\t1\t2\t3\t4\t5\t6\t2147483648", "0\t1\t2\t3\t4\t5\t6\t0x1", "0\t1\t2\t3\t4\t5\t\t7", ""}) {
        NodeRow row;
        EXPECT_FALSE(parseRecord(line, row)) << line;
    }
    StartRecord start;
    // This is 2^64 - 1, the largest unsigned 64-bit value. One more must be refused, not wrapped
    // to 0.
    EXPECT_TRUE(parseRecord("start\t18446744073709551615", start));
    for (const char* line : {"start\t18446744073709551616", "start\t-1", "begin\t1", "start", "start1"})
        EXPECT_FALSE(parseRecord(line, start)) << line;
    FailedRecord failed;
    EXPECT_FALSE(parseRecord("failed\t1\terror\tbad escape \\x", failed));
}

}  // namespace

// The option table: how words become records, lookups, what remains, and the
// typed conversion.
#include "cli/OptionTable.h"

#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Gives each test an empty table, a way to fill it from a list of words, and a plain map of what
// was stored to compare with.
class ArgumentTable : public testing::Test {
protected:
    // Parses the words as the command line after the program name.
    void parse(const std::vector<std::string>& words)
    {
        std::vector<std::string> storage = {"dtlrec"};
        storage.insert(storage.end(), words.begin(), words.end());
        // The pointers are taken once storage is complete, since adding words could move the
        // strings. storage ends with this call while the tests read the table afterwards, so the
        // records may not point into it.
        std::vector<char*> argv;
        for (std::string& word : storage) argv.push_back(word.data());
        // The closing null pointer is left out of the count, as in the arguments of main.
        argv.push_back(nullptr);
        table.add(static_cast<int>(storage.size()), argv.data());
    }

    // Keeps only words and values, so that a whole table compares in one step; a stray value
    // appears under the empty word.
    std::map<std::string, std::string> valuesByWord() const
    {
        std::map<std::string, std::string> values;
        for (const auto& [word, record] : table.args) values[word] = record.value;
        return values;
    }

    // The name -X is the one that the expected conversion messages carry.
    static Argument record(const std::string& value)
    {
        Argument argument;
        argument.name = "-X";
        argument.value = value;
        return argument;
    }

    OptionTable table;
};

TEST_F(ArgumentTable, NoWordsStoreNothing)
{
    parse({});
    EXPECT_TRUE(table.args.empty());
    EXPECT_TRUE(table.remaining().empty());
}

TEST_F(ArgumentTable, WordsBecomeRecords)
{
    using Values = std::map<std::string, std::string>;
    // A word that starts with a dash opens a record, and the next word without one becomes its
    // value. In "-i a b" the a goes to -i, and b, with no record waiting, is stored under the
    // empty word. "-D -1" gives two records, because -1 starts with a dash; "-D=-1" is the way to
    // pass it.
    const struct {
        const char* name;
        std::vector<std::string> words;
        Values expected;
    } cases[] = {
        {"separate value", {"-D", "5"}, {{"-D", "5"}}},
        {"attached value", {"-D=5"}, {{"-D", "5"}}},
        {"attached empty value", {"-D="}, {{"-D", ""}}},
        {"split at the first equals", {"--input=a=b"}, {{"--input", "a=b"}}},
        {"negative needs equals", {"-D", "-1"}, {{"-D", ""}, {"-1", ""}}},
        {"negative attached", {"-D=-1"}, {{"-D", "-1"}}},
        {"flags in a row", {"-q", "-s"}, {{"-q", ""}, {"-s", ""}}},
        {"flag standing last", {"-D", "2", "-q"}, {{"-D", "2"}, {"-q", ""}}},
        {"combined short words stay one", {"-qs"}, {{"-qs", ""}}},
        {"dashes carry no meaning", {"---x", "1", "-"}, {{"---x", "1"}, {"-", ""}}},
        {"empty option word before equals", {"-=x"}, {{"-", "x"}}},
        {"second value is stray", {"-i", "a", "b"}, {{"-i", "a"}, {"", "b"}}},
        {"value at the start is stray", {"a", "-q"}, {{"", "a"}, {"-q", ""}}},
        {"empty word is a value", {"-D", ""}, {{"-D", ""}}},
        {"empty word alone is stray", {""}, {{"", ""}}},
        {"equals form leaves nothing pending", {"-q=", "v"}, {{"-q", ""}, {"", "v"}}},
        {"value with blanks and equals", {"-o", " a = b "}, {{"-o", " a = b "}}},
        {"pending word before an equals word", {"-a", "-b=1", "-c"}, {{"-a", ""}, {"-b", "1"}, {"-c", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one table, and words such as -D occur in several of them; without
        // clearing, the second would count as a repetition.
        table.args.clear();
        parse(c.words);
        EXPECT_EQ(valuesByWord(), c.expected);
        for (const auto& [word, stored] : table.args) {
            EXPECT_EQ(stored.name, word);
            EXPECT_FALSE(stored.used);
        }
    }
}

// The stray values share the empty word, so a second one is a repetition too, and its message ends
// in a blank where the word would stand.
TEST_F(ArgumentTable, RepeatedWordEndsTheProgram)
{
    const struct {
        const char* name;
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {"flag twice", {"-q", "-q"}, "ERROR: more than one argument -q\n"},
        {"equals and separate forms", {"-D=1", "-D", "2"}, "ERROR: more than one argument -D\n"},
        {"two stray values", {"a", "b"}, "ERROR: more than one argument \n"},
        {"first repetition met wins", {"-x", "-x", "a", "b"}, "ERROR: more than one argument -x\n"},
    };
    // The table is not cleared between these cases, so each must start with a word that no earlier
    // case stored: -q, -D, the empty word, -x.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(errorTextOf([&] { parse(c.words); }), testing::Eq(c.message));
    }
}

TEST_F(ArgumentTable, DifferentFormsOfOneOptionAreDifferentWords)
{
    // The table compares spellings only; that two words may mean one option is unknown to it.
    parse({"-q", "--quiet"});
    EXPECT_EQ(table.args.size(), 2u);
}

TEST_F(ArgumentTable, LookupMarksTheRecordUsed)
{
    parse({"-D", "5", "-q"});
    Argument* found = table.lookup("-D");
    ASSERT_NE(found, nullptr);
    // The pointer leads to the stored record and not to a copy, which is why the used mark shows
    // up in the table.
    EXPECT_EQ(found, &table.args.at("-D"));
    EXPECT_EQ(found->value, "5");
    EXPECT_TRUE(found->used);
    EXPECT_FALSE(table.args.at("-q").used);
}

TEST_F(ArgumentTable, LookupNeverCreates)
{
    // A lookup by the map's operator[] would add an empty record for each unknown word; the size
    // of 1 at the end rules that out. "-d" also shows that case matters.
    parse({"-D", "5"});
    EXPECT_EQ(table.lookup("-T"), nullptr);
    EXPECT_EQ(table.lookup(""), nullptr);
    EXPECT_EQ(table.lookup("-d"), nullptr);
    EXPECT_EQ(table.args.size(), 1u);
}

TEST_F(ArgumentTable, RemainingInByteOrderWithoutLookedUp)
{
    // The 2 goes to --alpha, so 3 is stray and stands under the empty word. In byte order the dash
    // comes before letters, which puts --alpha and --zeta ahead of -x.
    parse({"-x", "1", "--zeta", "-X", "--alpha", "2", "3"});
    table.lookup("-X");  // looked up, never converted: still claimed
    std::vector<std::string> words;
    for (const Argument* left : table.remaining()) words.push_back(left->name);
    EXPECT_EQ(words, (std::vector<std::string>{"", "--alpha", "--zeta", "-x"}));
    for (const Argument* left : table.remaining()) EXPECT_EQ(left, &table.args.at(left->name));
}

TEST_F(ArgumentTable, ConvertToStringCopiesTheValue)
{
    // Blanks, signs and trailing letters must survive, since text is taken whole where a number
    // would be read in part.
    for (const char* value : {"", " a=b ", "-1", "12abc"}) {
        std::string target = "old";
        record(value).convert(target);
        EXPECT_EQ(target, value);
    }
}

TEST_F(ArgumentTable, ConvertToInt)
{
    // Leading white space and a sign are accepted, and reading stops at the first character that
    // is no decimal digit: "0x10" gives 0 and "3.9" gives 3. The lowest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int.
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"42", 42},         {"+7", 7},        {" 42", 42},
        {"\t\n5", 5},       {"12abc", 12},    {"0x10", 0},
        {"-5", -5},         {"007", 7},       {"3.9", 3},
        {"2147483647", 2147483647},           {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // No case expects 99, so a conversion that leaves the target untouched is noticed.
        int target = 99;
        record(c.value).convert(target);
        EXPECT_EQ(target, c.expected);
    }
}

TEST_F(ArgumentTable, ConvertToUnsigned)
{
    const struct {
        const char* value;
        unsigned int expected;
    } cases[] = {
        {"0", 0u}, {"+7", 7u}, {" 9", 9u}, {"12abc", 12u}, {"4294967295", 4294967295u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        unsigned int target = 99;
        record(c.value).convert(target);
        EXPECT_EQ(target, c.expected);
    }
}

TEST_F(ArgumentTable, IntConversionFailureEndsTheProgram)
{
    // The last two values lie one beyond either end of the int range. "- 1" fails because a digit
    // has to follow the sign directly.
    for (const char* value : {"", "   ", "abc", "x1", "+", "-", "+-1", "- 1", "2147483648", "-2147483649"}) {
        SCOPED_TRACE(value);
        int target = 0;
        // The message repeats the value as given, so for an empty one it ends in the blank after
        // -X.
        EXPECT_THAT(errorTextOf([&] { record(value).convert(target); }), testing::Eq(std::string("ERROR: invalid value of argument -X ") + value + "\n"));
    }
}

TEST_F(ArgumentTable, UnsignedConversionFailureEndsTheProgram)
{
    // A minus sign is refused even in "-0" and after a blank; strtoul would accept it and wrap -5
    // round to a large number. 4294967296 is one above the largest 32-bit value.
    for (const char* value : {"-5", " -5", "-0", "", "abc", "4294967296"}) {
        SCOPED_TRACE(value);
        unsigned int target = 0;
        EXPECT_THAT(errorTextOf([&] { record(value).convert(target); }), testing::Eq(std::string("ERROR: invalid value of argument -X ") + value + "\n"));
    }
}

}  // namespace

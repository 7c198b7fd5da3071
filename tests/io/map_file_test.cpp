#include "io/map_file.h"

#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Every line handed on, as "number:gene=species".
std::vector<std::string> linesOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    readMapFileLines(in, "m.txt", [&](int lineNo, const std::string& gene, const std::string& species) {
        lines.push_back(std::to_string(lineNo) + ":" + gene + "=" + species);
    });
    return lines;
}

}  // namespace

TEST(MapFile, LinesOfTwoWordsInFileOrder)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"g1 a", {"1:g1=a"}},
        {"g1 a\ng2 b\n", {"1:g1=a", "2:g2=b"}},
        {"# comment\n\n  \t\ng1\t\ta\t\r\n", {"4:g1=a"}},
        {"  #indented\n#g a\ng #b\n", {"3:g=#b"}},  // only a first word with "#" starts a comment
        {"g1 a\r\ng1 a\r\n", {"1:g1=a", "2:g1=a"}},
        {"'q' x.y\n", {"1:'q'=x.y"}},  // quotes are part of a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linesOf(c.text), c.lines);
    }
}

// The lines are checked one by one: a line the handler refuses ends the
// reading before a later line's word count is looked at, and the reverse.
TEST(MapFile, ErrorsComeInLineOrder)
{
    auto refuseB = [](int lineNo, const std::string&, const std::string& species) {
        if (species == "b") fail(mapFileLinePrefix("m.txt", lineNo) + "refused");
    };
    struct Case {
        const char* text;
        const char* err;
    };
    const Case cases[] = {
        {"g1 a\ng2 b\ng3\n", "ERROR: map file m.txt line 2: refused\n"},
        {"g1 a\ng3\ng2 b\n", "ERROR: map file m.txt line 2: expected a gene leaf name and a species leaf name\n"},
        {"g1 a b\n", "ERROR: map file m.txt line 1: expected a gene leaf name and a species leaf name\n"},
        // A name with a blank cannot be listed, not even in quotes.
        {"g1 'x y'\n", "ERROR: map file m.txt line 1: expected a gene leaf name and a species leaf name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_THAT(errorTextOf([&] { readMapFileLines(in, "m.txt", refuseB); }), testing::Eq(std::string(c.err)));
    }
}

TEST(MapFile, MissingFileFailsByName)
{
    EXPECT_THAT(errorTextOf([] { readMapFile("/nonexistent/map.txt", [](int, const std::string&, const std::string&) {}); }),
                testing::Eq(std::string("ERROR: map file /nonexistent/map.txt not found\n")));
    // A directory opens but cannot be read.
    EXPECT_THAT(errorTextOf([] { readMapFile("/", [](int, const std::string&, const std::string&) {}); }),
                testing::Eq(std::string("ERROR: map file / not found\n")));
}

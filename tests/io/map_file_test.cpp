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

// A first line of one word with a ":" makes the file one of species lines,
// each handing on its genes in order; the form holds for the whole file.
TEST(MapFile, SpeciesLinesHandOnEveryGene)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"HUMAN:g1;g2;g3\nMOUSE:g4\n", {"1:g1=HUMAN", "1:g2=HUMAN", "1:g3=HUMAN", "2:g4=MOUSE"}},
        {"# GeneRax\n\n  a:x;y;\r\n", {"3:x=a", "3:y=a"}},  // a ";" may end the list
        {"a:g.1;g-2;g|3\n", {"1:g.1=a", "1:g-2=a", "1:g|3=a"}},
        {"a b:c\n", {"1:a=b:c"}},  // two words: the two-word form, ":" is part of a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linesOf(c.text), c.lines);
    }
}

// A line that fits neither form is refused with the form the file is read in.
TEST(MapFile, LineOfTheOtherFormNamesTheFormExpected)
{
    const std::string speciesForm = "expected a line SPECIES:GENE1;GENE2;... as the first line of the file has it";
    const std::string twoWords = "expected a gene leaf name and a species leaf name";
    const std::string firstSpeciesLine =
        "expected SPECIES:GENE1;GENE2;..., a species leaf name, \":\" and the gene leaf names separated by \";\"";
    struct Case {
        const char* text;
        std::string err;
    };
    const Case cases[] = {
        {"a:x\ng1 b\n", "line 2: " + speciesForm},
        {"a:x\nb\n", "line 2: " + speciesForm},
        {"a:x\nb:\n", "line 2: " + speciesForm},
        {"a:x\n:y\n", "line 2: " + speciesForm},
        // The line that sets the form says what the form is.
        {"a:x;;y\n", "line 1: " + firstSpeciesLine},
        {"# map\n\na:x:y\n", "line 3: " + firstSpeciesLine},
        {"HUMAN:\nMOUSE:m1\n", "line 1: " + firstSpeciesLine},
        {"g1 a\nb:x;y\n", "line 2: " + twoWords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(errorTextOf([&] { readMapFileLines(in, "m.txt", [](int, const std::string&, const std::string&) {}); }),
                  "ERROR: map file m.txt " + c.err + "\n");
    }
}

TEST(MapFile, MissingFileFailsByName)
{
    EXPECT_THAT(errorTextOf([] { readMapFile("/nonexistent/map.txt", [](int, const std::string&, const std::string&) {}); }),
                testing::Eq(std::string("ERROR: map file /nonexistent/map.txt not found\n")));
    EXPECT_THAT(errorTextOf([] { readMapFile("/", [](int, const std::string&, const std::string&) {}); }),
                testing::Eq(std::string("ERROR: map file / is a folder\n")));
}

// Names in the machine-readable outputs: XML escapes that keep every document
// well-formed, and table escapes that keep every row one line of fields.
#include <gtest/gtest.h>

#include "output/output_text.h"

namespace {

// One text and its escaped form; the name becomes the test's suffix, where gtest allows no blanks
// or punctuation.
struct EscapeCase {
    const char* name;
    std::string text;
    std::string expected;
};

// U+FFFD in UTF-8, expected once for each byte that cannot be kept, not once for each broken
// sequence.
const std::string kFFFD = "\xEF\xBF\xBD";

class XmlEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscapes, Text)
{
    // Starting from "x" shows that the function appends and keeps what is there.
    std::string out = "x";
    appendXmlText(out, GetParam().text);
    EXPECT_EQ(out, "x" + GetParam().expected);
}

// The five bytes of Overlong give five replacements; in CutShortBeforeAscii three bytes are
// replaced and the z after them survives. The NUL needs std::string(1, '\0'), since a string built
// from a plain literal ends at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEscapes,
    testing::Values(EscapeCase{"Plain", "Homo_sapiens 1.5", "Homo_sapiens 1.5"},
                    EscapeCase{"Markup", "a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'"},
                    EscapeCase{"LineEndsAndTabAsReferences", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
                    EscapeCase{"OtherControlCharacters", std::string("a\x01", 2) + std::string(1, '\0') + "\x1F",
                               "a" + kFFFD + kFFFD + kFFFD},
                    EscapeCase{"Utf8KeptAsIs", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                               "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"},
                    EscapeCase{"Latin1Byte", "Mus_m\xFCsculus", "Mus_m" + kFFFD + "sculus"},
                    EscapeCase{"Overlong", "\xC0\xAF\xE0\x80\xAF", kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
                    EscapeCase{"Surrogate", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
                    EscapeCase{"AboveUnicode", "\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
                    EscapeCase{"NonCharactersFFFEAndFFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", kFFFD + kFFFD + kFFFD + kFFFD + kFFFD + kFFFD},
                    EscapeCase{"CutShortAtTheEnd", "a\xE2\x82", "a" + kFFFD + kFFFD},
                    EscapeCase{"CutShortBeforeAscii", "\xF0\x9F\x98z", kFFFD + kFFFD + kFFFD + "z"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

TEST(TableEscapes, Fields)
{
    std::string field;
    // Each tab, line feed, carriage return and backslash becomes two characters, a backslash
    // first. Escaping the backslash itself keeps a real "\t" in a name distinct from a tab; commas
    // and blanks need no escape.
    appendTableText(field, "a\tb\nc\rd\\e,f g");
    EXPECT_EQ(field, "a\\tb\\nc\\rd\\\\e,f g");
}

}  // namespace

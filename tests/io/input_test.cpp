/*
 * Drives the character reader Input over text in memory: positions, push-back, the skipping of
 * white space and bracketed comments, names and numbers. A small fixture ties together the stream,
 * the Input and a log of the comments delivered. The table tests of names and numbers call the
 * method first and then ask for the next significant character, which shows where that call
 * stopped. Failures are compared as full error text, because the position is part of it.
 */
#include "io/Input.h"

#include <gtest/gtest.h>

#include "base/failure_text.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps every comment delivered, with the reader's last position at the time
// of delivery.
class CommentLog : public InputCommentCallbackBase {
public:
    explicit CommentLog(Input& in) : in(in) {}
    void commentFound(std::string& comment) override
    {
        // The comment arrives by non-const reference; the log keeps its own copy, so later changes
        // to the reader's string do not reach it.
        comments.push_back(comment);
        positions.push_back(in.lastPositionText());
    }
    Input& in;
    std::vector<std::string> comments;
    std::vector<std::string> positions;
};

// An Input over its own text, with a comment log installed.
struct Reader {
    explicit Reader(const std::string& text) : stream(text), in(stream), log(in) { in.callback = &log; }

    // Every significant character up to the end of input.
    std::string significant()
    {
        std::string out;
        char ch;
        while (in.nextAnyChar(ch)) out += ch;
        return out;
    }

    // The next significant character, or "end".
    std::string next()
    {
        char ch;
        return in.nextAnyChar(ch) ? std::string(1, ch) : "end";
    }

    // These three are built in the order declared here, whatever the constructor's list says. Each
    // is made from the one before it, so the order must stay stream, in, log.
    std::istringstream stream;
    Input in;
    CommentLog log;
};

testing::Matcher<const std::string&> exactly(const std::string& text)
{
    return testing::Matcher<const std::string&>(text);
}

}  // namespace

TEST(Input, StartsAtLineOneColumnOne)
{
    Reader r("x");
    EXPECT_EQ(r.in.positionText(), "line 1 column 1");
    EXPECT_EQ(r.in.lastPositionText(), "line 1 column 1");
    EXPECT_TRUE(r.in.commentsEnabled);
    EXPECT_TRUE(r.in.pushedBack.empty());
}

TEST(Input, PositionsFollowLinesAndColumns)
{
    Reader r("(a,\nb)");
    char ch;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(r.in.nextChar(ch));
    EXPECT_EQ(ch, 'b');
    EXPECT_EQ(r.in.lastPositionText(), "line 2 column 1");
    EXPECT_EQ(r.in.positionText(), "line 2 column 2");

    Reader newline("x\ny\nabcdef\n");
    while (newline.in.nextChar(ch)) {
    }
    EXPECT_EQ(newline.in.lastPositionText(), "line 3 column 7");
    EXPECT_EQ(newline.in.positionText(), "line 4 column 1");
}

TEST(Input, PushedBackCharactersComeBackLastFirstWithoutMovingThePosition)
{
    Reader r("ab");
    char ch;
    ASSERT_TRUE(r.in.nextChar(ch));
    r.in.pushBack('x');
    r.in.pushBack('y');
    // Taken after both push-backs and compared once x and y have come back, so reading them again
    // must leave both positions alone.
    const std::string pos = r.in.positionText(), last = r.in.lastPositionText();
    ASSERT_TRUE(r.in.nextChar(ch));
    EXPECT_EQ(ch, 'y');
    ASSERT_TRUE(r.in.nextAnyChar(ch));
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(r.in.positionText(), pos);
    EXPECT_EQ(r.in.lastPositionText(), last);
    ASSERT_TRUE(r.in.nextChar(ch));
    EXPECT_EQ(ch, 'b');
    EXPECT_FALSE(r.in.nextChar(ch));

    // No limit on how much is given back, even at the end of input.
    const std::string many(1000, 'q');
    // The read just before has already reported the end of the input, yet characters given back
    // now are still served.
    for (char c : many) r.in.pushBack(c);
    EXPECT_EQ(r.significant(), many);
}

TEST(Input, NextAnyCharSkipsWhiteSpaceAndComments)
{
    struct Case {
        const char* text;
        const char* significant;
        std::vector<std::string> comments;
    };
    // A comment is delivered only when a character after it has been read. So "a[x]" delivers
    // nothing, while in "a[x] " the blank is enough. That following character does not open a
    // comment itself, which is why "[x][y]a" yields "[y]a" and one comment, and "[x] [y]a" yields
    // two.
    const Case cases[] = {
        {"(a , b)", "(a,b)", {}},
        {" \t\r\n\f(", "(", {}},
        {"\v(", "\v(", {}},  // vertical tab is not white space
        {"[&R] (", "(", {"[&R]"}},
        {"[x][y]a", "[y]a", {"[x]"}},  // "[" right after "]" is a plain character
        {"[x] [y]a", "a", {"[x]", "[y]"}},
        {"[a[b]c", "c", {"[a[b]"}},  // comments do not nest
        {"a[x", "a", {}},              // unclosed: lost
        {"a[x]", "a", {}},             // nothing follows: lost
        {"a[x] ", "a", {"[x]"}},
        {"[]b", "b", {"[]"}},
        {"a]b", "a]b", {}},
        {"\xff(", "\xff(", {}},  // a byte that reads as a negative char is no end of input
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reader r(c.text);
        EXPECT_EQ(r.significant(), c.significant);
        EXPECT_EQ(r.log.comments, c.comments);
    }
}

TEST(Input, CommentsDisabledAreSignificant)
{
    Reader r("[&R] (");
    // The switch concerns the brackets only: the blank before "(" is still skipped.
    r.in.commentsEnabled = false;
    EXPECT_EQ(r.significant(), "[&R](");
    EXPECT_TRUE(r.log.comments.empty());
}

TEST(Input, CommentIsDeliveredAfterTheCharacterThatFollowsIt)
{
    Reader r("[x]a");
    EXPECT_EQ(r.next(), "a");
    ASSERT_EQ(r.log.positions.size(), 1u);
    // The comment fills columns 1 to 3 and a stands in column 4, so a callback that asks for
    // lastPositionText gets the place of the following character, not of the comment.
    EXPECT_EQ(r.log.positions[0], "line 1 column 4");
}

TEST(Input, CommentsWithoutCallbackAreDropped)
{
    Reader r("[x] a");
    r.in.callback = nullptr;
    EXPECT_EQ(r.significant(), "a");
}

TEST(Input, GetName)
{
    struct Case {
        const char* text;
        const char* name;
        const char* next;  // the following significant character, or "end"
    };
    // A plain name ends before the first character that cannot belong to it, and that character
    // stays to be read; white space and comments inside it are dropped without ending it. A quoted
    // name is taken as written and its closing quote is consumed, so 'ab"cd leaves c as the next
    // character.
    const Case cases[] = {
        {"  abc_9,", "abc_9", ","},
        {"'A. thaliana':0.1", "A. thaliana", ":"},
        {"\"x y\",", "x y", ","},
        {"'ab\"cd", "ab", "c"},  // either quote sign closes
        {"\"ab'cd", "ab", "c"},
        {"'a,b;[c]:d' e", "a,b;[c]:d", "e"},
        {"''x", "", "x"},
        {"'open to the end", "open to the end", "end"},
        {",x", "", ","},
        {"Homo sapiens)", "Homosapiens", ")"},
        {"ab\n\tcd;", "abcd", ";"},
        {"ab[x]cd,", "abcd", ","},
        {"a-b", "a", "-"},
        {"a.b", "a", "."},
        {"\xc3\xa9t", "", "\xc3"},  // bytes outside ASCII are not name characters
        {"xyz", "xyz", "end"},
        {"", "", "end"},
        {"   ", "", "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reader r(c.text);
        EXPECT_EQ(r.in.getName(), c.name);
        EXPECT_EQ(r.next(), c.next);
    }
}

TEST(Input, GetNameSkipsCommentsInsidePlainNamesOnly)
{
    Reader plain("ab[x]cd");
    EXPECT_EQ(plain.in.getName(), "abcd");
    EXPECT_EQ(plain.log.comments, std::vector<std::string>{"[x]"});

    Reader quoted("'ab[x]cd'");
    EXPECT_EQ(quoted.in.getName(), "ab[x]cd");
    EXPECT_TRUE(quoted.log.comments.empty());
}

TEST(Input, ReadNumber)
{
    struct Case {
        const char* text;
        double value;
        const char* next;
    };
    // An exponent is read only inside quotes: in the plain "1e-5)" reading stops at e, the value
    // is 1 and the rest stays in the input. An input that ends before any number gives 0 and no
    // error.
    const Case cases[] = {
        {"0.25)", 0.25, ")"},
        {" -3 ,", -3, ","},
        {"1e-5)", 1, "e"},  // e is not a number character
        {"'1e-3',", 0.001, ","},
        {"\"2.5\")", 2.5, ")"},
        {"' 4 \t'", 4, "end"},
        {"+2.5:", 2.5, ":"},
        {".5,", 0.5, ","},
        {"5.,", 5, ","},
        {"1 2,", 12, ","},  // white space between digits is skipped
        {"[c]7[d];", 7, ";"},
        {"7", 7, "end"},
        {"", 0, "end"},
        {"  ", 0, "end"},
        {"'1e-400',", 0, ","},  // too small for a double: zero, as a stream reads it
        {"'\v3',", 3, ","},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reader r(c.text);
        EXPECT_DOUBLE_EQ(r.in.readNumber(), c.value);
        EXPECT_EQ(r.next(), c.next);
    }
}

TEST(InputFailure, ReadNumberRejectsTextThatIsNotANumber)
{
    struct Case {
        const char* text;
        const char* position;  // of the character after the text read
    };
    // Nothing before ")" and an empty pair of quotes are refused, unlike an input that simply
    // ends. In "1.5.2," the comma in column 6 ended the text, so the position is column 7; after
    // "-" the input ends with nothing more read, so it stays at column 2.
    const Case cases[] = {
        {"abc", "line 1 column 2"},
        {"1.5.2,", "line 1 column 7"},
        {"1-2)", "line 1 column 5"},
        {"+-1)", "line 1 column 5"},
        {".)", "line 1 column 3"},
        {"-", "line 1 column 2"},
        {"'1 x'", "line 1 column 6"},
        {"''", "line 1 column 3"},
        {"\n\n)", "line 3 column 2"},
        {"'inf'", "line 1 column 6"},
        {"'nan'", "line 1 column 6"},
        {"'1e999'", "line 1 column 8"},
        {"'0x10'", "line 1 column 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_THAT(errorTextOf([&] { Reader r(c.text);
                r.in.readNumber(); }), exactly(std::string("ERROR: cannot read numeric value at ") + c.position + "\n"));
    }
}

TEST(Input, FailedStreamReadsAsEndOfInput)
{
    Reader r("abc");
    // The stream fails while its three characters are still unread, and the reader treats that
    // like an empty input: no character, an empty name and the number 0.
    r.stream.setstate(std::ios::failbit);
    char ch;
    EXPECT_FALSE(r.in.nextChar(ch));
    EXPECT_EQ(r.in.getName(), "");
    EXPECT_DOUBLE_EQ(r.in.readNumber(), 0);
}

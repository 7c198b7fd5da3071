/*
 * Characters come either from the push-back store or straight from the stream's buffer, and names
 * and numbers are built on top of that one source. An unquoted token is known to end only once a
 * character too many has been taken, so that character is pushed back for the next caller. Only
 * characters taken from the stream move the position; a pushed-back one leaves line and column as
 * they are. White space and comments are dropped one level above the raw reading, which is why
 * quoted text, read raw, keeps both.
 */
#include "io/Input.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <sstream>
#include <system_error>

#include "base/Failure.h"

namespace {

bool isWhiteSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

bool isQuote(char ch) { return ch == '\'' || ch == '"'; }

bool isNameChar(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
           ch == '_';
}

bool isNumberChar(char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+'; }

// Reads text as a number with nothing after it, as a stream of the C locale
// would. Such a stream builds its value with strtod, whose result from_chars
// shares at a fraction of the cost; the stream is left only the values out
// of range, which it reads as zero where they are tiny.
bool readWholeNumber(const std::string& text, double& value)
{
    // strchr also finds the zero that ends its string, so without the first test a zero character
    // in the text would count as blank.
    auto blank = [](char ch) { return ch != '\0' && std::strchr(" \t\n\v\f\r", ch) != nullptr; };
    // from_chars would also take "inf" and "nan", so a digit or a point is demanded first.
    auto startsNumber = [](const char* at, const char* last) {
        return at != last && (std::isdigit(static_cast<unsigned char>(*at)) || *at == '.');
    };
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && blank(*first)) ++first;
    const bool plus = first != last && *first == '+';  // from_chars takes a minus sign only
    if (plus) ++first;
    // A minus sign is stepped over only when no plus came before it: "-.5" passes, "+-5" is
    // refused.
    if (!startsNumber(!plus && first != last && *first == '-' ? first + 1 : first, last)) return false;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
        std::istringstream stream(text);
        std::string rest;
        return stream >> value && (stream >> rest, rest.empty());
    }
    if (error != std::errc()) return false;
    const char* rest = end;
    while (rest != last && blank(*rest)) ++rest;
    return rest == last;
}

std::string lineAndColumnText(int line, int column)
{
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

Input::Input(std::istream& in)
    : stream(in), lastLine(1), line(1), lastColumn(1), column(1), commentsEnabled(true),
      callback(nullptr)
{
}

bool Input::nextChar(char& ch)
{
    // Served last in, first out, and even after the stream has ended.
    if (!pushedBack.empty()) {
        ch = pushedBack.back();
        pushedBack.pop_back();
        return true;
    }
    // Straight from the stream's buffer: a formatted-input sentry per
    // character would cost more than the rest of the reading.
    if (!stream) return false;
    const int taken = stream.rdbuf()->sbumpc();
    if (taken == std::char_traits<char>::eof()) {
        stream.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    ch = static_cast<char>(taken);
    lastLine = line;
    lastColumn = column;
    ++column;
    if (ch == '\n') {
        ++line;
        column = 1;
    }
    return true;
}

bool Input::nextAnyChar(char& ch)
{
    while (true) {
        if (!nextChar(ch)) return false;
        if (commentsEnabled && ch == '[') {
            std::string comment(1, '[');
            do {
                if (!nextChar(ch)) return false;
                comment += ch;
            } while (ch != ']');
            if (!nextChar(ch)) return false;
            if (callback) callback->commentFound(comment);
        }
        if (!isWhiteSpace(ch)) return true;
    }
}

void Input::pushBack(char ch) { pushedBack.push_back(ch); }

std::string Input::readQuoted()
{
    std::string text;
    char ch;
    while (nextChar(ch) && !isQuote(ch)) text += ch;
    return text;
}

std::string Input::getName()
{
    char ch;
    if (!nextAnyChar(ch)) return "";
    if (isQuote(ch)) return readQuoted();
    std::string name;
    while (isNameChar(ch)) {
        name += ch;
        // At the end of input ch holds no new character, so there is nothing to push back.
        if (!nextAnyChar(ch)) return name;
    }
    // A character that cannot begin a name ends up here at once: the name is empty and the
    // character stays available.
    pushBack(ch);
    return name;
}

double Input::readNumber()
{
    char ch;
    if (!nextAnyChar(ch)) return 0;
    std::string text;
    if (isQuote(ch)) {
        text = readQuoted();
    } else {
        bool more = true;
        // Signs and points are collected wherever they stand, so "1-2" is taken whole and then
        // refused, not read as 1.
        while (more && isNumberChar(ch)) {
            text += ch;
            more = nextAnyChar(ch);
        }
        if (more) pushBack(ch);
    }
    const char* blanks = " \t\r\n\f";
    const size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone becomes empty, which readWholeNumber refuses.
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(blanks) - first + 1);

    double value;
    if (!readWholeNumber(text, value)) fail("cannot read numeric value at " + positionText());
    return value;
}

std::string Input::positionText() const { return lineAndColumnText(line, column); }

std::string Input::lastPositionText() const { return lineAndColumnText(lastLine, lastColumn); }

// Character reader under all tree reading: hands out characters with line and
// column positions, takes characters back, skips white space and bracket
// comments and passes each skipped comment to a callback.
#pragma once

#include <deque>
#include <istream>
#include <string>

#include "io/InputCommentCallbackBase.h"

class Input {
public:
    explicit Input(std::istream& stream);

    // The next raw character; false at end of input.
    bool nextChar(char& ch);
    // The next character that is not white space or (when enabled) a comment.
    bool nextAnyChar(char& ch);
    void pushBack(char ch);
    // A quoted or plain name; "" when there is none.
    std::string getName();
    // A number; fails when the text is not a number.
    double readNumber();
    // Position of the next character taken from the stream.
    std::string positionText() const;
    // Position of the last character taken from the stream.
    std::string lastPositionText() const;

    std::istream& stream;
    int lastLine;
    int line;
    int lastColumn;
    int column;
    std::deque<char> pushedBack;
    bool commentsEnabled;
    InputCommentCallbackBase* callback;

private:
    // Raw characters up to the next quote sign (consumed) or end of input.
    std::string readQuoted();
};

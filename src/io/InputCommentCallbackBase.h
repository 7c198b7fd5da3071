// Receives every bracket comment the character reader skips.
#pragma once

#include <string>

class InputCommentCallbackBase {
public:
    // The comment's full text with its brackets; the receiver may take it.
    virtual void commentFound(std::string& comment) = 0;

protected:
    ~InputCommentCallbackBase() = default;
};

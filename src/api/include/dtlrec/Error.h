// What the library throws when it cannot read the trees or reconcile them:
// the message the command line would print after "ERROR: ".
#pragma once

#include <stdexcept>
#include <string>

namespace dtlrec {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message), message(message) {}

    // The whole message: names read from the trees may hold any byte, NUL too.
    std::string message;
};

}  // namespace dtlrec

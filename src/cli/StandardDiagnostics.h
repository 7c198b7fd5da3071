// The command line's diagnostics: each warning and the error as one line on
// the error stream, after what standard output holds so far.
#pragma once

#include <ostream>

#include "base/Diagnostics.h"

class StandardDiagnostics : public Diagnostics {
public:
    // out is the run's standard output, flushed before the error line so
    // that the two streams read in order when they reach one terminal.
    explicit StandardDiagnostics(std::ostream& out) : out(out) {}

    void warning(const std::string& message) override;
    void error(const std::string& message) override;

private:
    std::ostream& out;
};

// Where the warnings and the error line of a run go. The front end that runs
// the program decides (the command line writes them to the error stream); the
// layers below only call warn(). Warnings come from the thread that runs the
// run, never from the workers.
#pragma once

#include <string>

class Diagnostics {
public:
    virtual ~Diagnostics() = default;

    virtual void warning(const std::string& message) = 0;
    // The failure that ends the run.
    virtual void error(const std::string& message) = 0;
};

// The sink warn() reaches; null (warnings dropped) until one is set. Set it
// before a run starts and keep it until the run has ended.
void setDiagnostics(Diagnostics* sink);
Diagnostics* currentDiagnostics();

// Where the warnings and the error line of a run go. The front end that runs
// the program decides (the command line writes them to the error stream, the
// library hands them to its caller); the layers below only call warn().
// Warnings come from the thread that runs the run, never from the workers.
#pragma once

#include <string>

class Diagnostics {
public:
    virtual ~Diagnostics() = default;

    virtual void warning(const std::string& message) = 0;
    // The failure that ends the run.
    virtual void error(const std::string& message) = 0;
};

// The sink warn() reaches from the calling thread; null (warnings dropped)
// until one is set. Each thread has its own, so that runs on several threads
// of one process (the library's callers) keep their warnings apart. Set it
// before a run starts and keep it until the run has ended.
void setDiagnostics(Diagnostics* sink);
Diagnostics* currentDiagnostics();

// Sets diagnostics for as long as it lives, then the sink set before.
class ScopedDiagnostics {
public:
    explicit ScopedDiagnostics(Diagnostics& sink) : before(currentDiagnostics()) { setDiagnostics(&sink); }
    ~ScopedDiagnostics() { setDiagnostics(before); }
    ScopedDiagnostics(const ScopedDiagnostics&) = delete;
    ScopedDiagnostics& operator=(const ScopedDiagnostics&) = delete;

private:
    Diagnostics* before;
};

/*
 * Ends the process on an error, or lets a handler take over. A handler set for the thread gets the
 * message before anything is written; the process-wide one runs after the message is out.
 */
#include "cli/fail.h"

#include <cstdlib>
#include <iostream>

namespace {

FailureExit failureExit = nullptr;
thread_local DeferredFailure threadFailure = nullptr;

}  // namespace

void setFailureExit(FailureExit handler) { failureExit = handler; }

void setThreadFailureHandler(DeferredFailure handler) { threadFailure = handler; }

void throwFailure(const std::string& message) { throw Failure{message}; }

FailuresThrow::FailuresThrow() : previous(threadFailure) { threadFailure = throwFailure; }

// Putting back the handler found at construction lets these objects nest, as long as they end in
// reverse order on the same thread.
FailuresThrow::~FailuresThrow() { threadFailure = previous; }

void fail(const std::string& message)
{
    if (threadFailure) threadFailure(message);
    // _Exit does not flush C++ streams, so it is done here by hand, standard output before the
    // error line.
    std::cout.flush();
    std::cerr << "ERROR: " << message << '\n';
    std::cerr.flush();
    if (failureExit) failureExit();
    // Without running static destructors: other threads may still be reading
    // the trees when the run ends here.
    std::_Exit(1);
}

void warn(const std::string& message)
{
    std::cerr << "WARNING: " << message << '\n';
}

void failOnStdout(const std::string& text)
{
    std::cout << text << '\n';
    std::cout.flush();
    if (failureExit) failureExit();
    std::_Exit(1);
}

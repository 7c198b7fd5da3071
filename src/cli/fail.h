// The one way the program fails: a message line and exit status 1.
#pragma once

#include <string>

// Writes "ERROR: " and the message as one line to the error stream, flushes
// standard output, and ends the process with exit status 1.
[[noreturn]] void fail(const std::string& message);

// What fail() does after writing its message; by default it ends the process
// with exit status 1. A fuzzing harness installs a handler that throws, so
// that one process can read many inputs.
using FailureExit = void (*)();
void setFailureExit(FailureExit handler);

// A thread that reconciles gene trees beside others must not end the process
// itself: the error of a tree is reported when the trees before it are out,
// as in a sequential run. Such a thread installs a handler that takes the
// message instead (and does not return, e.g. throws); null removes it.
using DeferredFailure = void (*)(const std::string& message);
void setThreadFailureHandler(DeferredFailure handler);

// What throwFailure throws: the message fail() was given.
struct Failure {
    std::string message;
};
// A deferred-failure handler that throws Failure.
[[noreturn]] void throwFailure(const std::string& message);

// While one lives, fail() on this thread throws Failure instead of ending the
// process: for work done ahead of its turn, whose error is reported, if at
// all, when the work is done again in its turn.
class FailuresThrow {
public:
    FailuresThrow();
    ~FailuresThrow();
    FailuresThrow(const FailuresThrow&) = delete;
    FailuresThrow& operator=(const FailuresThrow&) = delete;

private:
    DeferredFailure previous;
};

// Writes "WARNING: " and the message as one line to the error stream.
void warn(const std::string& message);

// For the internal guards that report on standard output: writes the text and
// a line end there and ends the process with exit status 1.
[[noreturn]] void failOnStdout(const std::string& text);

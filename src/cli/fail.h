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

// Writes "WARNING: " and the message as one line to the error stream.
void warn(const std::string& message);

// For the internal guards that report on standard output: writes the text and
// a line end there and ends the process with exit status 1.
[[noreturn]] void failOnStdout(const std::string& text);

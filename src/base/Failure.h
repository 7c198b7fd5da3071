// How the program reports what it cannot go on with, and oddities it can.
#pragma once

#include <stdexcept>
#include <string>

// A check that failed. Thrown where it is found; the driver catches it once,
// writes its one line and ends the run with exit status 1, and a worker
// thread catches it per gene tree and hands it back in input order.
class Failure : public std::runtime_error {
public:
    // Where the line goes: the error stream with "ERROR: " before the
    // message, or, for the internal guards, standard output as it stands.
    enum class Channel { ErrorStream, StandardOutput };

    explicit Failure(const std::string& message, Channel channel = Channel::ErrorStream)
        : std::runtime_error(message), message(message), channel(channel)
    {
    }

    // The whole message: names read from the input may hold any byte, NUL too.
    std::string message;
    Channel channel;
};

// Throws the failure with this message for the error stream.
[[noreturn]] void fail(const std::string& message);

// For the internal guards that report on standard output.
[[noreturn]] void failOnStdout(const std::string& text);

// Hands the message to the run's diagnostics (see Diagnostics.h), which the
// command line writes as one line "WARNING: " and the message.
void warn(const std::string& message);

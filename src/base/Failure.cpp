#include "base/Failure.h"

#include <iostream>

void fail(const std::string& message) { throw Failure(message); }

void failOnStdout(const std::string& text) { throw Failure(text, Failure::Channel::StandardOutput); }

void warn(const std::string& message) { std::cerr << "WARNING: " << message << '\n'; }

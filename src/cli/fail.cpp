#include "cli/fail.h"

#include <cstdlib>
#include <iostream>

namespace {

FailureExit failureExit = nullptr;

}  // namespace

void setFailureExit(FailureExit handler) { failureExit = handler; }

void fail(const std::string& message)
{
    std::cout.flush();
    std::cerr << "ERROR: " << message << '\n';
    std::cerr.flush();
    if (failureExit) failureExit();
    std::exit(1);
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
    std::exit(1);
}

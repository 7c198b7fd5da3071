#include "cli/fail.h"

#include <cstdlib>
#include <iostream>

void fail(const std::string& message)
{
    std::cout.flush();
    std::cerr << "ERROR: " << message << '\n';
    std::cerr.flush();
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
    std::exit(1);
}

/*
 * Writes each message to std::cerr as one prefixed line; error also flushes both streams
 * explicitly.
 */
#include "cli/StandardDiagnostics.h"

#include <iostream>

void StandardDiagnostics::warning(const std::string& message) { std::cerr << "WARNING: " << message << '\n'; }

void StandardDiagnostics::error(const std::string& message)
{
    out.flush();
    std::cerr << "ERROR: " << message << '\n';
    std::cerr.flush();
}

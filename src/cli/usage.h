// The usage text of --help.
#pragma once

#include <string>

// Writes the usage text for the program name given to standard output.
void printUsage(const std::string& program);

// The usage text of --help.
#pragma once

#include <ostream>
#include <string>

// Writes the usage text for the program name given.
void printUsage(const std::string& program, std::ostream& out);

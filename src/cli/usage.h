// The usage text of --help.
#pragma once

#include <ostream>
#include <string>

// Writes the usage text for the program name given.
void printUsage(const std::string& program, std::ostream& out);

// True for an option word the usage text lists, such as "-i" or "--species".
bool isListedOption(const std::string& word);

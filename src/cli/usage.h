// The usage text of --help.
#pragma once

#include <ostream>
#include <string>

// Writes the usage text for the program name given.
void writeUsage(std::ostream& out, const std::string& program);
// The same to standard output.
void printUsage(const std::string& program);

// True for an option word the usage text lists, such as "-i" or "--species".
bool isListedOption(const std::string& word);

// The command line as a table from option word to attached value text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cli/Argument.h"

class OptionTable {
public:
    // Parses the words after the program name; throws a Failure on a
    // repeated option word.
    void add(int argc, char** argv);
    // The record stored under word, marked used; null when there is none.
    Argument* lookup(const std::string& word);
    // The records no lookup has claimed, in key order.
    std::vector<Argument*> remaining();

    std::map<std::string, Argument> args;

private:
    void store(const std::string& word, const std::string& value);
};

// The command line as a table from option word to attached value text.
#pragma once

#include <map>
#include <string>
#include <vector>

class Argument {
public:
    // Parses the words after the program name; ends the program on a
    // repeated option word.
    static void add(int argc, char** argv);
    // The record stored under word, marked used; null when there is none.
    static Argument* lookup(const std::string& word);
    // The records no lookup has claimed, in key order.
    static std::vector<Argument*> remaining();

    // Stores the value converted to the target type; ends the program when
    // it cannot be converted. Instantiated for std::string, int and unsigned int.
    template <class T>
    void convert(T& target) const;

    std::string name;
    std::string value;
    bool used = false;

    static std::map<std::string, Argument> args;

private:
    static void store(const std::string& word, const std::string& value);
};

template <>
void Argument::convert<std::string>(std::string& target) const;
template <>
void Argument::convert<int>(int& target) const;
template <>
void Argument::convert<unsigned int>(unsigned int& target) const;

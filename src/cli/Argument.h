// One option word of the command line with the value attached to it.
#pragma once

#include <string>

class Argument {
public:
    // Stores the value converted to the target type; throws a Failure when
    // it cannot be converted. Instantiated for std::string, int and unsigned int.
    template <class T>
    void convert(T& target) const;

    std::string name;
    std::string value;
    bool used = false;  // claimed by a lookup
};

template <>
void Argument::convert<std::string>(std::string& target) const;
template <>
void Argument::convert<int>(int& target) const;
template <>
void Argument::convert<unsigned int>(unsigned int& target) const;

#include "cli/Argument.h"

#include <sstream>
#include <type_traits>

#include "base/Failure.h"

template <>
void Argument::convert<std::string>(std::string& target) const
{
    target = value;
}

namespace {

template <class T>
void convertNumber(const Argument& argument, T& target)
{
    std::istringstream in(argument.value);
    // Stream extraction of an unsigned type accepts a leading "-" and wraps
    // the number around; refuse it here.
    in >> std::ws;
    const bool negative = in.peek() == '-';
    T number;
    if ((std::is_unsigned_v<T> && negative) || !(in >> number))
        fail("invalid value of argument " + argument.name + " " + argument.value);
    target = number;
}

}  // namespace

template <>
void Argument::convert<int>(int& target) const
{
    convertNumber(*this, target);
}

template <>
void Argument::convert<unsigned int>(unsigned int& target) const
{
    convertNumber(*this, target);
}

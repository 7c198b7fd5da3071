#include "cli/Argument.h"

#include <sstream>
#include <type_traits>

#include "base/fail.h"

std::map<std::string, Argument> Argument::args;

void Argument::store(const std::string& word, const std::string& value)
{
    if (args.count(word)) fail("more than one argument " + word);
    Argument& record = args[word];
    record.name = word;
    record.value = value;
    record.used = false;
}

void Argument::add(int argc, char** argv)
{
    std::string pending;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (!word.empty() && word[0] == '-') {
            if (!pending.empty()) {
                store(pending, "");
                pending.clear();
            }
            const size_t equals = word.find('=');
            if (equals != std::string::npos)
                store(word.substr(0, equals), word.substr(equals + 1));
            else
                pending = word;
        } else {
            store(pending, word);
            pending.clear();
        }
    }
    if (!pending.empty()) store(pending, "");
}

Argument* Argument::lookup(const std::string& word)
{
    auto found = args.find(word);
    if (found == args.end()) return nullptr;
    found->second.used = true;
    return &found->second;
}

std::vector<Argument*> Argument::remaining()
{
    std::vector<Argument*> unused;
    for (auto& [word, record] : args)
        if (!record.used) unused.push_back(&record);
    return unused;
}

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

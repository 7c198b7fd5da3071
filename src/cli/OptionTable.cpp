/*
 * Pairs option words with values in one pass over the command line. A word starting with "-" and
 * holding no "=" waits in pending until the next word shows whether it has a value. Lookups then
 * mark records used, which leaves remaining with the unclaimed ones.
 */
#include "cli/OptionTable.h"

#include "base/Failure.h"

void OptionTable::store(const std::string& word, const std::string& value)
{
    if (args.count(word)) fail("more than one argument " + word);
    Argument& record = args[word];
    record.name = word;
    record.value = value;
    record.used = false;
}

void OptionTable::add(int argc, char** argv)
{
    std::string pending;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // A separate value starting with "-" counts as an option: "-a -1" stores two words,
        // "-a=-1" one.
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
            // With nothing pending, the word is stored under the empty key.
            store(pending, word);
            pending.clear();
        }
    }
    if (!pending.empty()) store(pending, "");
}

Argument* OptionTable::lookup(const std::string& word)
{
    auto found = args.find(word);
    if (found == args.end()) return nullptr;
    found->second.used = true;
    return &found->second;
}

std::vector<Argument*> OptionTable::remaining()
{
    std::vector<Argument*> unused;
    for (auto& [word, record] : args)
        if (!record.used) unused.push_back(&record);
    return unused;
}

/*
 * Turns the comma-separated list of families into a choice, tests trees against it and reports the
 * names that matched nothing. Names are resolved against the tree set while the list is still
 * text, and parse then splits the result.
 */
#include "output/svg/FamilyChoice.h"

#include <algorithm>

#include "output/svg/picture_family.h"

FamilyChoice FamilyChoice::parse(const std::string& list)
{
    if (list == "all") return {};
    FamilyChoice choice{Kind::Named, 0, {}};
    // Empty pieces are skipped, so "a,,b" gives a and b. The last piece ends at list.size(), which
    // moves from past the end and stops the loop.
    for (size_t from = 0; from <= list.size();) {
        const size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) choice.names.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return choice;
}

std::string FamilyChoice::resolved(const std::string& list, const TreeSet& trees)
{
    if (list.empty() || list == "all") return list;
    std::string names;
    for (const std::string& name : parse(list).names) {
        if (!names.empty()) names += ',';
        names += pictureChoice(name, trees);
    }
    return names;
}

bool FamilyChoice::takes(const TreeReconciliation& tree) const
{
    if (kind == Kind::All) return true;
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return isChosenFamily(name, tree); });
}

std::vector<std::string> FamilyChoice::unmet(const std::vector<std::string>& labels) const
{
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        const bool number = name.find_first_not_of("0123456789") == std::string::npos;
        // Leading zeros go first, so that the length test measures the number itself: "007"
        // becomes "7". At most 19 digits are left to convert, which fit in 64 bits, so stoull
        // cannot throw for range.
        const std::string key = number && name.find_first_not_of('0') != std::string::npos
                                    ? name.substr(name.find_first_not_of('0'))
                                    : name;
        const bool met = number ? !key.empty() && key.size() < 20 && std::stoull(key) <= labels.size()
                                : std::find(labels.begin(), labels.end(), name) != labels.end();
        if (!met) missing.push_back(name);
    }
    return missing;
}

/*
 * Matches the --svg-family text against gene trees. Digits are compared with tree numbers, other
 * text with family names. pictureChoice has to come before isChosenTree, so that a family named in
 * digits is first turned into its tree's number.
 */
#include "output/svg/picture_family.h"

namespace {

bool isNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool isChosenFamily(const std::string& chosen, const TreeReconciliation& tree)
{
    return isChosenTree(chosen, tree.tree->family, tree.number);
}

bool isChosenTree(const std::string& chosen, const std::string& family, int number)
{
    if (chosen.empty()) return false;
    if (isNumber(chosen)) return std::to_string(number) == chosen.substr(chosen.find_first_not_of('0'));
    return family == chosen;
}

std::string pictureChoice(const std::string& chosen, const TreeSet& trees)
{
    // With a family "12" as the fifth tree this gives "5"; isChosenTree would take "12" itself for
    // tree 12.
    if (!isNumber(chosen)) return chosen;
    for (size_t i = 0; i < trees.geneTrees.size(); ++i)
        if (trees.geneTrees[i]->family == chosen) return std::to_string(i + 1);
    return chosen;
}

std::string missingFamily(const std::string& chosen, const TreeSet& trees)
{
    // A changed choice means that a family of that name was found.
    if (chosen.empty() || pictureChoice(chosen, trees) != chosen) return "";
    const size_t count = trees.geneTrees.size();
    if (isNumber(chosen)) {
        const std::string digits = chosen.substr(chosen.find_first_not_of('0'));
        // Numbers of up to 19 digits fit in 64 bits, so the length test keeps std::stoull from
        // throwing.
        if (digits.size() < 20 && std::stoull(digits) <= count) return "";
        return "--svg-family " + chosen + ": the input holds " + std::to_string(count) +
               (count == 1 ? " gene tree" : " gene trees");
    }
    for (const auto& tree : trees.geneTrees)
        if (tree->family == chosen) return "";
    return "--svg-family " + chosen + ": no family of that name";
}

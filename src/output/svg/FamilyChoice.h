// Which families a run draws a picture of, as --svg-families and
// --html-families take it: "all", or names (or gene tree numbers from 1)
// separated by commas; the page's default is the costliest families.
#pragma once

#include <string>
#include <vector>

#include "reconcile/TreeReconciliation.h"
#include "tree/TreeSet.h"

struct FamilyChoice {
    enum class Kind { All, Costliest, Named };

    static FamilyChoice parse(const std::string& list);
    static FamilyChoice costliestOf(size_t count) { return {Kind::Costliest, count, {}}; }

    // For All and Named: whether the tree is one of them.
    bool takes(const TreeReconciliation& tree) const;
    // The names no tree of the run had, given the labels of its trees.
    std::vector<std::string> unmet(const std::vector<std::string>& labels) const;

    // The list as a run of these trees reads it: a number that is also a
    // family's name means that family, by its tree's number (as --svg-family).
    static std::string resolved(const std::string& list, const TreeSet& trees);

    Kind kind = Kind::All;
    size_t costliest = 0;
    std::vector<std::string> names;
};

// How a gene tree's nodes of more than two children are resolved into binary
// subtrees: at random as they are read, or into the resolution whose
// reconciliation costs least.
#pragma once

#include <optional>

struct PolytomyRule {
    bool optimal = false;
    // Nodes of more children than this keep their random resolution: the
    // work of the optimal one grows as 3 to the number of children.
    int limit = 12;
    // With the optimal rule: inner branches whose support value is below
    // this are contracted first, so that their nodes are resolved anew.
    std::optional<double> collapseBelow = std::nullopt;
};

// Which gene tree the picture draws inside the species tree: --svg-family
// names a family, or a gene tree by its number from 1.
#pragma once

#include <string>

#include "reconcile/TreeReconciliation.h"
#include "tree/TreeSet.h"

// Whether tree is the one chosen with --svg-family; none is when chosen is
// empty, and the picture then draws the single gene tree of a run that has
// only one.
bool isChosenFamily(const std::string& chosen, const TreeReconciliation& tree);
// The same for the gene tree of this family and number.
bool isChosenTree(const std::string& chosen, const std::string& family, int number);

// What --svg-family chooses in a run of these trees: a family's name, or a
// gene tree's number; a number that is also a family's name means that family,
// by its tree's number.
std::string pictureChoice(const std::string& chosen, const TreeSet& trees);

// "" when the run's gene trees hold the chosen one, else why not.
std::string missingFamily(const std::string& chosen, const TreeSet& trees);

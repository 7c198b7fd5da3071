// Which gene tree the picture draws inside the species tree. A family is
// chosen by its number now; a lookup by name can join this one later.
#pragma once

#include <string>

#include "reconcile/TreeReconciliation.h"

// Whether tree is the family chosen with --svg-family (its number from 1).
// With chosen 0 none is chosen, and the picture draws the single gene tree of
// a run that has only one.
bool isChosenFamily(int chosen, const TreeReconciliation& tree);

// "" when the run's gene trees hold the chosen family, else why not.
std::string missingFamily(int chosen, size_t geneTrees);

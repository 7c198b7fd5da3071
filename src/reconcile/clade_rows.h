// The clades of a gene tree's resolutions as the rows of its optimal
// reconciliations, named after the tree that was reported: a clade that is
// a node of it is written for that node; any other for a node of its own.
#pragma once

#include <deque>

#include "reconcile/CladeSet.h"
#include "reconcile/SpaceRows.h"

// The rows of set, whose leaves are those of the tree under root, its outer
// leaves marked. A clade that is no node of the tree is a union of some of
// them; the largest of those are its parts, in the tree's order, and its node
// is made in own: named by their labels joined by "+" (a leaf by its name,
// an inner node "m" and its idx + 1, as the tables write them), its outer
// leaves those of its first and last part. Upward, the rows come in the
// post-order of the smallest nodes of the tree that hold their clades; rows
// of one such node (the unions of a polytomy's children) in the set's order.
SpaceRows rowsOfClades(const CladeSet& set, GeneNode* root, std::deque<GeneNode>& own);

// The clades of a gene tree's resolutions as the rows of its optimal
// reconciliations: a clade the tree holds now, resolved, is written for its
// node; any other for a node of its own.
#pragma once

#include <deque>

#include "reconcile/CladeSet.h"
#include "reconcile/SpaceRows.h"

// The rows of set, which cladesOf made from a rooted tree, the tree now
// linked into any of its resolutions, its outer leaves marked. The nodes of
// the clades the tree does not hold are made in own: named by the labels of
// the polytomy's children they unite in input order, joined by "+" (a leaf
// by its name, an inner node "m" and its idx + 1, as the tables write them),
// their outer leaves the first and last of their leaves in the tree. Rows go
// upward in the order cladesOf would give the tree as linked now.
SpaceRows rowsOfClades(const CladeSet& set, std::deque<GeneNode>& own);

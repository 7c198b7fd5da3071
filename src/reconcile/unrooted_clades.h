// The clades of which every rooted binary tree is made that resolves an
// unrooted gene tree's polytomies and roots it anywhere. Each side of an
// edge is a clade, and so is, at a node of d neighbours, the union of the
// subtrees of any two to d - 1 of them, split every way in two; the whole
// tree is the last clade, split at every edge and every way a node of four
// or more neighbours can part them two and more against two and more.
#pragma once

#include <vector>

#include "reconcile/CladeSet.h"
#include "tree/GeneTree.h"

// The clades of the unrooted tree, whose root is the provisional one it is
// held with: a root of two children is no node of the unrooted tree, one of
// three or more is. The set has no polytomies listed: its trees are placed
// by linkChosenTree. A clade that is all of a node's neighbours but one
// holds that node, unless it is the root.
CladeSet unrootedCladesOf(GeneTree& tree);

// Links tree's nodes into the rooted binary tree that takes split chosen[c]
// of each clade c of set, counted from the clade's first split, from the
// whole down. The root stays the root, an inner node of the input is the
// clade its node names, and every other clade takes one of the nodes left,
// in the order of the tree's nodes.
void linkChosenTree(GeneTree& tree, const CladeSet& set, const std::vector<int>& chosen);

// Ties every inner gene node to a species node: the lowest common ancestor of
// the species its leaves are mapped to.
#pragma once

#include "tree/GeneTree.h"
#include "tree/SpeciesTree.h"

// Maps the inner nodes of tree whose mapping is unset; the leaves must be
// mapped and the species tree's LCA index built.
void mapByLowestCommonAncestors(GeneTree& tree, const SpeciesTree& species);

// Sets leftLeaf and rightLeaf of every node below root: the leftmost and the
// rightmost leaf of its subtree, by which the report names inner nodes.
void markOuterLeaves(GeneNode* root);

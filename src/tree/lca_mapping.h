// The mapping of inner gene nodes to species by lowest common ancestors.
#pragma once

#include "tree/GeneNode.h"
#include "tree/GeneTree.h"
#include "tree/SpeciesTree.h"

// Maps every unmapped inner node of the subtree of top to the lowest common
// ancestor of its children's mappings (the mapping of its only child, if
// one); the leaves must be mapped and the species tree's LCA index built.
void mapByLca(GeneNode* top, const SpeciesTree& species);

// Numbers the nodes of tree by their position in its nodes and maps every
// inner node anew by lowest common ancestors: what a reconciliation of the
// tree in its present rooting starts from.
void numberAndMapByLca(GeneTree& tree, const SpeciesTree& species);

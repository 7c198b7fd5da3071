// The nodes of more than two children of a gene tree as the input wrote
// them, found again in the binary tree through the nodes made to resolve them.
#pragma once

#include <string>
#include <vector>

#include "tree/GeneNode.h"
#include "tree/GeneTree.h"

struct Polytomy {
    GeneNode* node;
    // The input's children, in input order: below node through the made nodes.
    std::vector<GeneNode*> children;
    std::vector<GeneNode*> made;  // the nodes made to resolve it, which a resolution places anew
};

// The polytomy of node: its children, each made one replaced by its own.
// A node without made children gives its two children and none made.
Polytomy polytomyAt(GeneNode* node);

// Whether any node of tree was made to resolve a polytomy.
bool hasPolytomies(const GeneTree& tree);

// Whether tree has a node to resolve: one made to resolve a polytomy in a
// rooted tree; in an unrooted one, a node of four or more neighbours (a root
// of three children is a node of three).
bool needsResolving(const GeneTree& tree);

// Keeps the random resolution of each polytomy of more than limit children
// (its made nodes are no longer marked), with a warning after prefix that
// names it by its outer leaves.
void keepRandomAbove(GeneTree& tree, int limit, const std::string& prefix);

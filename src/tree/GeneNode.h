// A node of a gene tree. Leaves carry the names that tie them to species;
// an inner node keeps the label the text gives it, if any.
#pragma once

#include "tree/SpeciesNode.h"
#include "tree/TreeNode.h"

class GeneNode : public TreeNode<GeneNode> {
public:
    int idx = 0;                          // position in the tree's nodes
    SpeciesNode* primaryMapping = nullptr;  // species node the gene node maps to
    GeneNode* leftLeaf = nullptr;         // leftmost leaf below the node
    GeneNode* rightLeaf = nullptr;
    // Made to resolve a node of more than two children: the edge above it
    // is none of the input's, and the node may be placed anew.
    bool resolving = false;
};

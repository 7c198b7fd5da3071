// Flat, index-based view of the species tree for the engine's hot loops.
// Index i is the node's idx (its position in the tree's nodes; the root is 0).
#pragma once

#include <string>
#include <vector>

#include "tree/SpeciesTree.h"

struct SpeciesIndex {
    explicit SpeciesIndex(SpeciesTree& tree);

    int size() const { return static_cast<int>(parent.size()); }
    bool isLeaf(int s) const { return child0[s] < 0; }

    std::vector<int> parent;  // -1 at the root
    std::vector<int> child0;  // -1 when absent
    std::vector<int> child1;
    std::vector<int> depth;   // 1 at the root
    std::vector<unsigned int> inorderNo, firstNo, lastNo;
    std::vector<double> top;     // rootDistance of the parent (unused at the root)
    std::vector<double> bottom;  // rootDistance
    std::vector<int> postorder;  // child 0's subtree, child 1's subtree, the node
    std::vector<const std::string*> names;
    std::vector<SpeciesNode*> nodes;
};

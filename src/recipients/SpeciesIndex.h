// Flat, index-based view of the species tree for the engine's hot loops.
// Index i is the node's idx (its position in the tree's nodes; the root is 0).
#pragma once

#include <string>
#include <vector>

#include "tree/SpeciesTree.h"

struct SpeciesIndex {
    // The tree's LCA index must be built; the index keeps using it.
    explicit SpeciesIndex(SpeciesTree& tree);

    int size() const { return static_cast<int>(parent.size()); }
    bool isLeaf(int s) const { return child0[s] < 0; }
    // Whether a is v or one of its ancestors, by the in-order numbers.
    bool isAncestorOrSelf(int a, int v) const { return firstNo[a] <= inorderNo[v] && inorderNo[v] <= lastNo[a]; }
    // Neither of a and b is an ancestor of the other or the same node.
    bool incomparable(int a, int b) const { return !isAncestorOrSelf(a, b) && !isAncestorOrSelf(b, a); }
    // Depth of the lowest common ancestor of a and b, in constant time.
    int lcaDepth(int a, int b) const
    {
        return static_cast<int>(inorderDepth[lcaIndex->query(inorderNo[a], inorderNo[b])]) + 1;
    }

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
    // The tree's range-minimum index over the in-order depths (root 0); a
    // node's in-order number is its position there.
    const RangeMinimumIndex* lcaIndex;
    const unsigned int* inorderDepth;
};

// The gene rows over which the optimal reconciliations are explored, and how
// each splits into two: a row per node of one binary tree, with its one
// split, or a row per clade of a set, with every split allowed for it, so
// that a reconciliation also chooses the binary tree made of the clades.
#pragma once

#include <array>
#include <vector>

#include "tree/GeneTree.h"

struct SpaceRows {
    std::vector<GeneNode*> gene;              // by row: the node its events are written for
    std::vector<int> firstSplit, splitCount;  // by row; a leaf row has no split
    std::vector<std::array<int, 2>> splits;   // the rows of child 0 and child 1
    std::vector<int> downward;  // every row after each row that splits into it
    std::vector<int> upward;    // every row before each row that splits into it: the order of the supports
    int root = 0;

    int size() const { return static_cast<int>(gene.size()); }
    bool isLeaf(int r) const { return splitCount[static_cast<size_t>(r)] == 0; }
    const std::array<int, 2>& split(int r, int k) const
    {
        return splits[static_cast<size_t>(firstSplit[static_cast<size_t>(r)] + k)];
    }
};

// The rows of tree's nodes by idx: downward in pre-order, upward in post-order.
SpaceRows rowsOfTree(const GeneTree& tree);

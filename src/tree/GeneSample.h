// A sample of gene trees on the same leaves (bootstrap replicates, a
// posterior sample), held as what its amalgamation needs: the clades (sets
// of gene leaves) that occur in its trees, each with every way of cutting
// it in two clades that occur, so that every binary tree made of the
// sample's clades is weighed; and the first tree, whose nodes the tree of
// least cost is linked from. The clades of an unrooted tree are both sides
// of every edge (and so, at every node, the union of any two of its
// neighbours' sides); with its polytomies weighed, a node of k children
// gives the unions of any two or more of them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tree/GeneTree.h"

struct GeneSample {
    struct Clade {
        // The first tree's leaf, or its node whose subtree the clade is; null
        // for a clade that is no subtree of the first tree.
        GeneNode* node = nullptr;
        int firstSplit = 0, splitCount = 0;  // none for a leaf
    };
    size_t trees = 1;
    std::vector<Clade> clades;  // by their numbers of leaves, each after the clades of its splits; the whole last
    std::vector<std::array<int, 2>> splits;  // the clades of child 0 (with the clade's first leaf) and child 1
    // No tree adds a clade or a split to the first tree's own: the sample
    // is that one tree.
    bool asFirstTree = false;
};

// The sample of first and the trees of others (all read, none mapped yet).
// A polytomy (nodes marked resolving) gives the unions of its children
// when polytomyUnions is set; else its random resolution is taken as read.
// Fails when a tree's leaves are not the first tree's, or a tree is rooted
// where the first is not or the reverse; treeName(k) names tree k from 0.
std::unique_ptr<GeneSample> sampleOf(GeneTree& first, const std::vector<std::unique_ptr<GeneTree>>& others,
                                     bool polytomyUnions, const std::function<std::string(size_t)>& treeName);

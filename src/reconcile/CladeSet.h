// The clades of which every binary resolution of a gene tree's polytomies is
// made, each with the splits into two clades allowed for it. A binary node
// is a clade of one split; a polytomy of k children gives a clade for every
// union of two or more of them, split every way in two. One resolution is
// one split chosen for each clade it holds, from the whole tree down.
#pragma once

#include <array>
#include <vector>

#include "tree/GeneSample.h"
#include "tree/GeneTree.h"
#include "tree/polytomies.h"

struct CladeSet {
    struct Clade {
        // The leaf or input node whose subtree the clade is; null for the
        // union of some of a polytomy's children.
        GeneNode* node = nullptr;
        int firstSplit = 0, splitCount = 0;  // none for a leaf
        int polytomy = -1;  // for the unions of two or more of a polytomy's children, its position
    };
    std::vector<Clade> clades;  // each after the clades of its splits; the whole tree last
    std::vector<std::array<int, 2>> splits;  // the clades of child 0 and child 1
    std::vector<Polytomy> polytomies;        // of three or more children

    bool isLeaf(int c) const { return clades[static_cast<size_t>(c)].splitCount == 0; }
    int root() const { return static_cast<int>(clades.size()) - 1; }
};

// The clades of tree's resolutions, the tree as rooted now. A polytomy's
// unions come in the order of their sets of children as binary numbers
// (child i the bit i, in input order), and the splits of a union put its
// first child's part first, in the same order.
CladeSet cladesOf(GeneTree& tree);

// Adds a clade for every set of two or more parts numbered from up to, but
// not including, to (part i the bit i of the number; cladeOfSet gives the
// clade of each set, those of single parts and of sets below from already
// given), split every way in two, and enters each in cladeOfSet.
void addUnions(CladeSet& set, int polytomy, std::vector<int>& cladeOfSet, unsigned from, unsigned to);

// Links tree's nodes into the resolution that takes split chosen[c] of each
// clade c, counted from the clade's first split: the union of a whole
// polytomy keeps its input node, the others take its made nodes in order.
void linkResolution(const CladeSet& set, const std::vector<int>& chosen);

// The clades of a sample of gene trees, as the sample lists them.
CladeSet cladesOf(const GeneSample& sample);

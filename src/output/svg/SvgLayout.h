// Where the picture puts the species tree: rooted on the left, a node's x by
// its depth, leaves one row each in the order of the tree, an inner node
// halfway between its children. Sizes shrink with the number of leaves so
// that a tree of a thousand species still fits a readable page.
#pragma once

#include <vector>

#include "output/OutputSpecies.h"

struct SvgLayout {
    // top: where the first row starts, below the legend.
    SvgLayout(const OutputSpecies& species, double top);

    double branchStart(int s) const { return start[s]; }
    double branchLength(int s) const { return x[s] - start[s]; }
    double branchMiddle(int s) const { return (start[s] + x[s]) / 2; }

    // By species position: the node's point, where its branch ends.
    std::vector<double> x, y;
    std::vector<double> start;  // x where the branch begins, the parent's x
    int leaves = 0;
    double row = 0;        // between two leaf rows
    double font = 0;       // leaf names and branch labels
    double lineWidth = 0;  // of a branch with no events
    // Many leaves: inner node names and the labels of small counts are left out.
    bool crowded = false;
    double width = 0, height = 0;
};

// The lanes of one gene tree drawn inside the species tree: every gene
// lineage on a species branch runs on a line of its own below the branch,
// so that no two gene lines, marks or names lie on top of each other.
//
// A lineage on a branch ends at the branch's species node, as a speciation,
// a gene leaf, or a pass through the node on the way to a lower mapping
// (whose other lineage is lost); a lost lineage ends early on its own lane.
// These ends take the lanes of the branch, in the gene tree's left-to-right
// order; a duplication or a transfer on the branch sits on the lane of its
// first child that stays, further left the higher it is in the gene tree.
#pragma once

#include <string>
#include <vector>

#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "output/svg/SvgGeneTree.h"

struct GeneLanes {
    GeneLanes(const SvgGeneTree& tree, const PostOrderLayout& order, const OutputSpecies& species);

    std::vector<int> perSpecies;  // lanes of each species branch
    std::vector<int> nodeLane;    // by gene node, in its species
    // Duplications and transfers: their place from left to right among
    // those of their branch (-1 for the others), and how many the branch has.
    std::vector<int> slot, slotsPerSpecies;
    // By edge, in the order the drawing walks them (node by node, child 0
    // then 1, each step of the edge's loss chain from the top): the lane of
    // each pass through a species node, and of the lineage lost there.
    std::vector<int> stepLane, lostLane;
};

// Which rows of a gene tree the pass keeps when its tables do not fit in
// memory. The pass keeps checkpoints, forgets every other row once its
// parent has read it, and the back-track computes the forgotten rows again,
// a region at a time: a region is a connected set of inner nodes whose rows
// were forgotten, below a kept node, read from kept rows and leaves alone.
//
// A node keeps its row when the region that would grow below it reaches the
// limit, so regions stay smaller than the limit whatever the shape (every
// limit-th node of a chain, the tops of large subtrees). The rows left over
// are kept too, first come, so that each forgotten row is computed twice at
// most and as few rows as possible are.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tree/GeneTree.h"

struct CheckpointPlan {
    // By idx: the inner nodes whose rows the pass keeps at least.
    std::vector<char> kept;
    // Rows the pass may keep beyond those, on a first-come basis.
    int extraRows = 0;
    // Rows the store holds at most, with the pass and the back-track.
    int rows = 0;
    // Species nodes the lists of reached nodes may hold in all, each with
    // its packed cells; none when the rows are computed over every node.
    size_t listedCells = 0;
};

// The inner nodes of the tree in post-order, the child with more nodes
// first: the rows that wait for a sibling are then never more than the
// levels of the tree's binary logarithm.
std::vector<GeneNode*> heavyFirstPostOrder(GeneTree& tree);

// The plan that forgets as few rows as possible with at most rowsThatFit
// rows in memory; without one when even the smallest plan needs more.
std::optional<CheckpointPlan> planCheckpoints(GeneTree& tree, int rowsThatFit);

// The rows the smallest plan holds at once.
int leastCheckpointRows(GeneTree& tree);

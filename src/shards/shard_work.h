// The measure of a run that shards and merges agree on: the work of each
// gene tree, by which the shards are cut.
#pragma once

#include <cstdint>
#include <vector>

#include "tree/TreeSet.h"

// The cells of each gene tree's cost tables, gene nodes times species nodes;
// none for a skipped tree. An unrooted tree's search for its root costs
// about one more pass at most.
std::vector<uint64_t> tableCells(const TreeSet& trees);

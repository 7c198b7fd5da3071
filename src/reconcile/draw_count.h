// How many values the reconciliation of one gene tree draws from the run's
// sequence, from the tree's shape alone: one per species node for every row
// computed. So a tree can start from the exact position the sequential run
// would be at without the trees before it being computed.
#pragma once

#include <cstdint>

#include "tree/GeneTree.h"

uint64_t reconciliationDraws(GeneTree& tree, int speciesNodes);

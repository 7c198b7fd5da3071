/*
 * Weighs each gene tree by its table size; skipped trees keep a 0, so that positions match
 * geneTrees.
 */
#include "shards/shard_work.h"

std::vector<uint64_t> tableCells(const TreeSet& trees)
{
    const uint64_t speciesNodes = trees.speciesTree->nodes.size();
    std::vector<uint64_t> cells;
    cells.reserve(trees.geneTrees.size());
    for (const auto& tree : trees.geneTrees) cells.push_back(tree->skipped() ? 0 : tree->nodes.size() * speciesNodes);
    return cells;
}

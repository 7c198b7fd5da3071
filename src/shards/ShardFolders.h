// The folders of a run's shards, read back for the merge: checked to be
// complete, one for each shard of one cut, and made from the merge's own
// input and settings; then each tree's result in input order.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "reconcile/StoredResults.h"
#include "shards/ShardCut.h"
#include "tree/SpeciesTree.h"

class ShardFolders : public StoredResults {
public:
    // Reads the header of every folder's file; a missing or incomplete
    // folder, shards of different cuts, and a shard missing or given twice
    // end the run with an error.
    // With exploresSpace, every tree's record holds its optimal reconciliations.
    ShardFolders(const std::vector<std::string>& folders, bool exploresSpace);

    // The merge's own fingerprint and the work of its trees: every folder
    // must have the one and the trees the cut gives its shard.
    void check(const std::string& fingerprint, const std::vector<uint64_t>& work);

    // Results refer to the nodes of species.
    void useSpecies(const SpeciesTree& tree) { species = &tree; }

    std::optional<TreeOutcome> take(size_t i, GeneTree& tree, uint64_t firstDraw) override;

private:
    struct Shard {
        std::string folder;
        ShardChoice choice;
        std::string fingerprint;
        TreeRange trees;
        uint64_t firstDraw = 0;
        std::unique_ptr<std::ifstream> stream;  // open while its trees are taken
        size_t line = 0;                        // lines read so far
        std::string lineText;                   // the last line read
        bool checkedStart = false;
        bool usable = true;  // its trees started where the merge's do
    };

    static Shard readHeader(const std::string& folder);
    [[noreturn]] static void unreadable(const Shard& shard);
    // The next line of the shard's file, split at tabs.
    static std::vector<std::string> nextFields(Shard& shard);
    // The next line as the eight whole numbers of a gene node's row.
    static bool nextNumbers(Shard& shard, int (&values)[8]);
    TreeOutcome readTree(Shard& shard, const std::vector<std::string>& fields, GeneTree& tree) const;
    // Rows for the nodes of postOrder, the tree's nodes as the records list them.
    std::vector<ReconciledNode> readNodeRows(Shard& shard, const GeneTree& tree,
                                             const std::vector<GeneNode*>& postOrder) const;
    ReconciliationSpace readSpace(Shard& shard, const GeneTree& tree, const std::vector<GeneNode*>& postOrder) const;

    std::vector<Shard> shards;  // by shard index
    size_t current = 0;         // the shard whose trees are being taken
    const SpeciesTree* species = nullptr;
    bool exploresSpace;
};

// The folders of a run's shards, read back for the merge: checked to be
// complete and whole (every record and the file match their checksums), one
// for each shard of one cut, and made from the merge's own input and
// settings; then each tree's result in input order, checked against the tree
// as the merge has read it.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "reconcile/PreparedSpecies.h"
#include "reconcile/StoredResults.h"
#include "shards/ShardCut.h"
#include "shards/reconciliation_check.h"
#include "shards/shard_records.h"

class ShardFolders : public StoredResults {
public:
    // Reads the header of every folder's file; a missing, incomplete or
    // damaged folder, shards of different cuts, and a shard missing or given
    // twice end the run with an error.
    // With exploresSpace, every tree's record holds its optimal reconciliations.
    ShardFolders(const std::vector<std::string>& folders, bool exploresSpace);

    // The merge's own fingerprint and the work of its trees: every folder
    // must have the one and the trees the cut gives its shard.
    void check(const std::string& fingerprint, const std::vector<uint64_t>& work);

    // Results refer to the nodes of species and are checked under settings.
    void use(const PreparedSpecies& prepared, const RunSettings& runSettings)
    {
        species = &prepared;
        settings = &runSettings;
    }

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
        size_t recordLine = 0;                  // the first line of the record being read
        std::string lineText;                   // the last line read
        bool checkedStart = false;
        bool usable = true;  // its trees started where the merge's do
    };

    static Shard readHeader(const std::string& folder);
    // Reads the whole file once: every record must match its checksum and the
    // file the checksum of its end line.
    static void checkSums(Shard& shard);
    // Ends the run: line (the last line read when 0) of the shard's file
    // cannot be read, for the reason given if any.
    [[noreturn]] static void unreadable(const Shard& shard, const std::string& reason = "", size_t line = 0);
    // The next line of the shard's file as the record, or the run ends.
    template <class Record>
    static Record nextRecord(Shard& shard);
    static bool nextLine(Shard& shard);
    TreeOutcome readTree(Shard& shard, GeneTree& tree) const;
    // Rows for the nodes of postOrder, the tree's nodes as the records list
    // them, checked to be a reconciliation of the tree; totals are its sums.
    // The rows are read from the shard's file, or are given when read before
    // from its line givenLine on.
    std::vector<ReconciledNode> readNodeRows(Shard& shard, const GeneTree& tree,
                                             const std::vector<GeneNode*>& postOrder, EventTotals& totals,
                                             const std::vector<NodeRow>* given = nullptr, size_t givenLine = 0) const;
    // Whether the shard linked tree's nodes anew before it reconciled it:
    // polytomies resolved at their least cost, a sample amalgamated.
    bool linkedAnew(const GeneTree& tree) const;
    // The optimal reconciliations of a tree whose reconciliations cost cost,
    // reported among them.
    ReconciliationSpace readSpace(Shard& shard, const GeneTree& tree, const std::vector<GeneNode*>& postOrder,
                                  const std::vector<ReconciledNode>& reported, long long cost) const;

    std::vector<Shard> shards;  // by shard index
    size_t current = 0;         // the shard whose trees are being taken
    const PreparedSpecies* species = nullptr;
    const RunSettings* settings = nullptr;
    bool exploresSpace;
};

// Writes the results of one shard's gene trees into its folder, for the
// merge: each tree's reconciliation and the failures, in input order, after
// a header that says which run and which trees they are of.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "output/TextOutput.h"
#include "reconcile/ReconciliationConsumer.h"
#include "shards/FolderLock.h"
#include "shards/ShardCut.h"
#include "shards/checksum.h"

class ShardWriter : public ReconciliationConsumer {
public:
    // Creates the folder if need be, locks it for the writer's lifetime, and
    // creates the shard's file in it under its partial name; a complete file
    // left by an earlier run goes first.
    explicit ShardWriter(const std::string& folder);

    // Before the run reconciles: the run's fingerprint, the shard, its trees
    // and the position of the sequence its first tree starts from.
    void describe(const std::string& fingerprint, ShardChoice shard, TreeRange trees, uint64_t firstDraw);

    void speciesPrepared(const SpeciesTree&) override {}
    void start(const TreeSet& trees, size_t count) override;
    void prepare(TreeResult&) const override {}
    void consume(TreeResult& result) override;
    void skipped(const GeneTree& tree, int number, const std::string& reason) override;
    void failed(int number, const Failure& failure) override;
    // Completes the file and gives it its name.
    void finish() override;
    // After the run ended: when a failure of one of the shard's trees ended
    // it, the file is complete with it; else it stays partial, as the file
    // of a shard that died.
    void finishAfterFailure();

private:
    void addFailure(int number, const Failure& failure);
    // Ends a record (its lines in record) with its checksum and passes it on.
    void addRecord(std::string& record);
    void complete();

    std::string folder;
    std::optional<FolderLock> lock;
    Checksum fileSum;  // of every line written so far
    std::ofstream stream;
    TextOutput out{&stream};
    std::vector<bool> skippedWhenRead;  // by gene tree: skipped before the run reconciled
    bool started = false;
    bool endedByFailure = false;
    size_t records = 0;
};

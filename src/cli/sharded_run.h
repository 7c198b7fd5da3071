// A run cut into shards: one process per shard reconciles its trees and
// leaves their results in a folder, and a merge writes the outputs of the
// whole run from the folders, as one process would have written them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "cli/OptionTable.h"
#include "cli/distinct_files.h"
#include "reconcile/Run.h"
#include "shards/ShardCut.h"
#include "shards/ShardFolders.h"
#include "shards/ShardWriter.h"
#include "tree/TreeSet.h"

struct ShardPlan {
    std::optional<ShardChoice> shard;         // --shard K/N
    std::optional<std::string> shardFolder;   // --shard-dir
    std::vector<std::string> mergeFolders;    // --merge or the lines of --merge-list
    std::optional<std::string> mergeList;     // --merge-list
    bool merging = false;

    bool reconcilesAll() const { return !shard && !merging; }
};

// The options --shard, --shard-dir, --merge and --merge-list; seedGiven
// tells whether --seed is, which both shards and merges need.
ShardPlan readShardPlan(OptionTable& options, bool seedGiven);

// The files of the plan that no output may be: the merge's list and the
// shards' files it reads, and the files a shard writes into its folder.
std::vector<NamedFile> shardFilesKeptFromOutputs(const ShardPlan& plan);

// Reconciles the trees read as the plan says: all of them; the shard's,
// writing them into its folder with writer; or none, taking their results
// from folders. Returns how many trees were reconciled or skipped.
size_t reconcileAsPlanned(Run& run, const TreeSet& trees, const RunSettings& settings, unsigned int seed,
                        const ShardPlan& plan, ShardWriter* writer, ShardFolders* folders);

// The files of a request checked before any output is created: the families
// file read or the input file opened, the output options' error, the output
// folder made, no output that is an input or another output, and the shard
// folders of a merge opened.
#pragma once

#include <fstream>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/RunRequest.h"
#include "io/families_file.h"
#include "shards/ShardFolders.h"

struct RunInputs {
    std::vector<FamilyEntry> families;  // of a families run, in file order
    std::ifstream inputFile;            // -i, when named
    std::ifstream geneSamplesFile;      // --gene-samples, when named
    std::optional<ShardFolders> shardFolders;
};

// Writes the lines naming the input files to progress (when not null) as
// it goes; throws a Failure for the first check that fails.
void checkRequest(const RunRequest& request, std::ostream* progress, RunInputs& inputs);

// The record of a run (--run-info): one JSON object with the program's
// version, the command line, the seed in force, every setting, the input
// files, the numbers of trees, the totals, the time taken and the exit status.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "output/OutputFileNames.h"

struct RunInfo {
    std::string version;
    std::vector<std::string> commandLine;  // with the program name
    unsigned int seed = 0;
    bool seedGiven = false;  // else it came from the clock
    RunSettings settings;
    OutputFileNames outputs;
    std::string reportFile;  // "" for standard output
    std::string inputFile;   // -i; "" for standard input or a families run
    std::string geneSamplesFile;  // --gene-samples; "" when not given
    std::string speciesFile, familiesFile;  // a families run
    std::vector<std::string> geneTreeFiles, mapFiles;  // of a families run, in family order
    size_t treesRead = 0, treesSkipped = 0;
    size_t treesHandled = 0;  // reconciled or skipped: all read, or those of a shard
    std::array<long long, 4> totals{};  // cost, duplications, transfers, losses
    double elapsedSeconds = 0;
    int exitStatus = 0;
    std::optional<std::string> error;  // the message of the failure that ended the run
};

// The JSON text of info, ended by a line end.
std::string runInfoJson(const RunInfo& info);

// A run as the command line asks for it, as one value: read from the words
// without touching a file (but a merge list), then checked against the files
// and executed (see execute_request.h).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "base/RunSettings.h"
#include "cli/output_folder.h"
#include "cli/sharded_run.h"
#include "output/OutputFileNames.h"

struct RunRequest {
    std::chrono::steady_clock::time_point startedAt;  // for the run record's elapsed time
    std::string program;                   // as invoked, for the usage text
    std::vector<std::string> commandLine;  // with the program name
    unsigned int seed = 0;
    bool seedGiven = false;  // else it came from the clock
    bool help = false, showVersion = false;
    RunSettings settings;
    ShardPlan shardPlan;
    // A families run: the species tree of one file, a gene tree per family.
    bool familiesRun = false;
    std::string speciesName, familiesName;
    // Else the trees of one file (-i), or of standard input when not named.
    bool inputNamed = false;
    std::string inputName;
    // With it, the sample of gene trees of one family; the input then holds the species tree alone.
    bool geneSamplesNamed = false;
    std::string geneSamplesName;
    bool reportNamed = false;  // else the report goes to standard output
    std::string reportName;
    OutputFileNames outputs;
    bool runRecordNamed = false;
    std::string runRecordName;
    std::optional<OutputFolder> folder;
    // The first word no option claims, reported once the outputs are open.
    std::optional<std::string> unknownArgument;
    // A bad value among the output options, reported after the input is opened.
    std::optional<Failure> outputOptionsError;
};

// Reads the words of the command line in the order the program has always
// reported their errors in; throws a Failure for the first of them that
// comes before the input is opened.
RunRequest readRequest(int argc, char** argv);

// The error of a word of the command line that no option claims.
std::string unknownArgumentMessage(const std::string& word, const std::string& program);

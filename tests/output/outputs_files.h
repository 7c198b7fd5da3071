// Runs of the built binary that write the machine-readable outputs, and the
// schema check of a recPhyloXML document.
#pragma once

#include <string>
#include <vector>

#include "e2e/run_binary.h"

struct OutputFiles {
    std::string xml, events, transfers, speciesCounts;
    bool operator==(const OutputFiles&) const = default;
};

// One run of dtlrec with the given arguments and the four output files in a
// directory of its own, which goes with the object.
class OutputRun {
public:
    OutputRun(const std::vector<std::string>& args, const std::string& input);
    ~OutputRun();
    OutputRun(const OutputRun&) = delete;
    OutputRun& operator=(const OutputRun&) = delete;

    std::string xmlPath() const { return dir + "/recphyloxml"; }

    RunResult run;
    OutputFiles files;

private:
    std::string dir;
};

// The project's schema of the recPhyloXML documents dtlrec writes.
std::string schemaPath();
// "" when xmllint is installed, else why the schema check cannot be made.
std::string schemaCheckUnavailable();
// xmllint's messages when it rejects the document at path (or when the
// schema is missing); "" when it accepts it.
std::string schemaProblems(const std::string& path);

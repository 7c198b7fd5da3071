// What the end-to-end cases of a run ended early (by a signal or a failed
// write) read back: a large input and the trees each output holds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Writes a species tree of species leaves and trees random gene trees of
// leaves leaves each, in dtlrec's own notation, to path.
void writeManyTrees(const std::string& path, int trees, int leaves, int species);

// Every output a run can end early, as files in dir, with the options that
// name them: the report, events, family table, recPhyloXML, picture and record.
struct EarlyEndFiles {
    explicit EarlyEndFiles(const std::string& dir);

    // The options naming every file but those replaced by name, option by option.
    std::vector<std::string> options(const std::string& replacedOption = "", const std::string& replacement = "") const;

    std::string report, events, familyTable, xml, svg, record;
};

// The gene trees each file holds; -1 for a file that does not tell.
struct TreesHeld {
    long report = -1, events = -1, familyTable = -1, xml = -1, record = -1;
};
TreesHeld treesHeld(const EarlyEndFiles& files);

// Checks that the document and the picture are closed and well formed and
// say that the run ended early, and that the record tells of a failed run
// with this error.
void expectEndedEarly(const EarlyEndFiles& files, const std::string& error);

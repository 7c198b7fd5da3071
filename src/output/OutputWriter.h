// One machine-readable output as the run feeds it: its start once the trees
// are read, a block per reconciled (or skipped) gene tree in input order, and
// its end, either after the last tree or after a failure. A writer only
// appends to the text it is given; opening, flushing and closing the file
// belong to whoever owns the file.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/RunSettings.h"
#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"

// The run as the outputs that describe it show it.
struct RunDescription {
    std::vector<std::string> commandLine;  // with the program's name
    // What each input file is ("input", "species tree") and its name.
    std::vector<std::pair<std::string, std::string>> inputs;
};
// For writers made without a run to describe.
inline const RunDescription noRunDescription{};

// What every writer of a run may read: fixed once the trees are read.
struct OutputContext {
    const OutputSpecies& species;
    const RunSettings& settings;
    bool familiesRun = false;    // the tables gain a family column
    bool exploresSpace = false;  // the optimal reconciliations are counted
    const RunDescription& run = noRunDescription;
};

class OutputWriter {
public:
    virtual ~OutputWriter() = default;

    virtual void start(TextOutput&) {}
    // layout is the post-order navigation of tree.nodes, computed once per tree.
    virtual void add(const TreeReconciliation& tree, const PostOrderLayout& layout, TextOutput& out) = 0;
    // A gene tree that was not reconciled (skipped under --keep-going).
    virtual void addSkipped(const GeneTree&, int /*number*/, const std::string& /*reason*/, TextOutput&) {}
    virtual void finish(TextOutput&) {}
    // The run ended with a failure after the trees added so far.
    virtual void finishEarly(TextOutput&) {}
};

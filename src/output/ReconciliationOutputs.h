// The machine-readable outputs of a run besides its report, those of the
// list of outputs (output_kinds.h) whose files are named. Each tree is
// formatted as it arrives and written out in large blocks.
#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RunSettings.h"
#include "output/OutputFileNames.h"
#include "output/OutputKind.h"
#include "output/OutputSpecies.h"
#include "output/OutputTallies.h"
#include "output/PostOrderLayout.h"
#include "output/TextOutput.h"
#include "reconcile/TreeReconciliation.h"

class ReconciliationOutputs {
public:
    // Creates the named files (and folders) that are missing, in the order of
    // the list, and keeps the others as they are until emptyFiles; one that
    // cannot be created ends the run with the output-file error. In a
    // families run the tables have a family column and the document names
    // the families (see RecPhyloXmlWriter).
    explicit ReconciliationOutputs(const OutputFileNames& names, bool familiesRun = false, RunDescription run = {});

    bool any() const { return !files.empty(); }
    // When the run starts writing: every existing file emptied.
    void emptyFiles();
    // "" when the trees read can give every output named, else why not.
    std::string checkTrees(const RunSettings& settings, const TreeSet& trees) const;
    // Once the trees are read: the start of every file that has one. The
    // writers read a copy of settings.
    void start(const SpeciesTree& tree, const RunSettings& settings);
    void add(const TreeReconciliation& tree);
    // A gene tree that was not reconciled: a row of the family table only.
    void addSkipped(const GeneTree& tree, int number, const std::string& reason);
    // Ends the run with the write error of the first file whose write
    // failed, if one did. flushBlocks first hands every block held to its file.
    void checkWrites(bool flushBlocks = false);
    // After the last tree: the end of each file.
    void finish();
    // When the run ends with a failure: every file keeps the trees added so
    // far, the document and the page say so, and the picture draws them
    // with a line saying the run ended early. Files not started stay empty.
    void finishEarly();
    // Closes the files; a write that failed on the way ends the run with an error.
    void close();

private:
    struct File {
        File(const OutputKind& kind, const std::string& name);

        const OutputKind& kind;
        std::string name;
        std::ofstream stream;
        // Written in blocks: a write per tree would cost a system call per
        // tree and file, and a tree's rows may be many.
        TextOutput out{&stream};
        std::unique_ptr<OutputWriter> writer;  // from start on
    };

    void flushAll();

    std::vector<std::unique_ptr<File>> files;  // those named, in the order of the list
    bool familiesRun;
    bool exploresSpace;
    RunDescription run;
    RunSettings runSettings;  // from start on, for the writers
    std::unique_ptr<OutputSpecies> species;
    std::unique_ptr<OutputContext> context;
    std::unique_ptr<OutputTallies> tallies;
    PostOrderLayout layout;
};

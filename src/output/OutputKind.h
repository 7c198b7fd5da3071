// One machine-readable output as every part of the program knows it: the
// option that names its file, its line in the usage text, its name in an
// output folder, its place in the run record and the writer that fills it.
// The list of them (output_kinds.h) is the only place an output is declared.
#pragma once

#include <memory>
#include <string>

#include "output/OutputWriter.h"
#include "tree/TreeSet.h"

class OutputTallies;

// Where an output's file appears among the outputs of the run record.
enum class RunRecordPlace {
    Always,         // its key in every record, null when not written
    WhenExploring,  // only in a run that counts the optimal reconciliations
    WhenNamed,      // only when written
};

struct OutputKind {
    const char* option;      // takes the file's name
    const char* usageLine;   // in the usage text, without its line end
    const char* usageAfter;  // the option whose usage line it follows
    const char* folderName;  // its file in an output folder
    // An output that costs more than the run's own work goes into an output
    // folder only when asked for: by its option without a value, or by askedBy.
    bool costly = false;
    const char* askedBy = nullptr;  // another option that asks for it
    bool exploresSpace = false;     // of the optimal reconciliations: the family table then counts them
    bool needsSupports = false;     // reads the events' supports among the optimal reconciliations
    const char* content;            // what the file holds, for the write error
    const char* recordKey;          // its key in the run record
    RunRecordPlace recordPlace = RunRecordPlace::Always;
    // The writer, made once the trees are read. tallies holds what several
    // outputs read, computed once.
    std::unique_ptr<OutputWriter> (*makeWriter)(const OutputContext& context, OutputTallies& tallies) = nullptr;
    // In place of makeWriter, for an output whose name is a folder that its
    // writer fills with files of its own: nothing is opened or emptied for it.
    std::unique_ptr<OutputWriter> (*makeFolderWriter)(const OutputContext& context, OutputTallies& tallies,
                                                      const std::string& folder) = nullptr;
    const char* folderFiles = nullptr;  // how the names of the files of such a folder end
    // Why the trees read cannot give this output ("" when they can); null when they always can.
    std::string (*checkTrees)(const RunSettings& settings, const TreeSet& trees) = nullptr;

    bool isFolder() const { return makeFolderWriter != nullptr; }
};

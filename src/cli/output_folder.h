// The output folder (--outdir): every output that costs no work beyond the
// run's own goes into it under a fixed name, the others only when asked for.
// An output named by its own option keeps that file.
#pragma once

#include <optional>
#include <string>

#include "cli/OptionTable.h"
#include "output/OutputFileNames.h"

class OutputFolder {
public:
    explicit OutputFolder(std::string path) : path(std::move(path)) {}

    // Fixed names of the files that are not in the list of outputs.
    static constexpr const char* reportName = "report.txt";
    static constexpr const char* runRecordName = "run_info.json";

    // The path of the file of this name in the folder.
    std::string file(const std::string& name) const;
    // Gives each output of the list its file in the folder: a cheap one
    // unless named, a costly one when its option has no value or another
    // option asks for it. Looks the options up in the order of the list.
    void place(OptionTable& options, OutputFileNames& names) const;
    // Fills name with the folder's file when the option was not given a file.
    void place(bool& named, std::string& name, const char* folderName) const;
    // Creates the folder and those above it when missing; a path that exists
    // as anything but a folder, or cannot be made, ends the run.
    void create() const;

    std::string path;
};

// The folder of --outdir, when given.
std::optional<OutputFolder> readOutputFolder(OptionTable& options);

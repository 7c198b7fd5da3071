// Refuses a run that would write over its own input, or write two outputs
// into one file: every output is compared with the input and with the others
// by the file it reaches (device and inode, after following links), before
// any file is created or emptied.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One file a run reads or writes, by the name the user gave it; a name of ""
// stands for the standard stream given by fd.
struct NamedFile {
    std::string name;
    int fd = -1;  // for a standard stream: its descriptor
};

// Throws a Failure naming both files when an output reaches the input or an
// earlier output. Standard input and output take part only when they are
// regular files; character devices such as /dev/null may be named any number
// of times, and a name whose folder does not exist is left to the open to
// report.
void checkDistinctFiles(const NamedFile& input, const std::vector<NamedFile>& outputs);

// Throws a Failure when a file of the folder whose name ends in ending is one
// of the inputs (or reaches one by a link): an output that fills the folder
// with such files could write over it. A folder yet to be made holds none.
void checkFolderHoldsNoInput(const std::string& folder, const std::string& ending,
                             const std::vector<NamedFile>& inputs);

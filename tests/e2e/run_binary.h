// Runs the built dtlrec binary as a separate process and captures what it does.
#pragma once

#include <string>
#include <vector>

struct RunResult {
    int status = -1;          // exit status; -1 when the process did not exit normally
    int signal = 0;           // the signal that ended it, if any
    std::string out;          // standard output
    std::string err;          // error stream
};

// Runs dtlrec with the given arguments (the program name is added as the
// first word, "dtlrec" unless programName is given) and standard input.
RunResult runDtlrec(const std::vector<std::string>& args, const std::string& stdinText = "",
                    const std::string& programName = "dtlrec");

// Path of the built binary and of the source tree.
std::string dtlrecBinary();
std::string sourceDir();

// Reads a whole file; "" when it cannot be read.
std::string readFile(const std::string& path);
// A fresh, empty temporary directory for one test.
std::string makeTempDir();

// Runs the built dtlrec binary as a separate process and captures what it does.
#pragma once

#include <string>
#include <sys/types.h>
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

// A run of dtlrec whose standard streams are descriptors the test chooses,
// in a folder of its choice and under an address-space limit.
struct ProcessSetup {
    std::vector<std::string> args;  // after the program name "dtlrec"
    std::string folder;             // the working folder; "" for the test's own
    int stdinFd = -1;               // -1 for /dev/null
    int stdoutFd = -1;              // -1 for /dev/null
    int stderrFd = -1;              // -1 for /dev/null
    bool closeStdout = false;       // start with standard output closed
    size_t addressSpaceBytes = 0;   // 0 for no limit
};

// Runs it to its end; its exit status, or -1 when it did not exit normally.
int runDtlrecWith(const ProcessSetup& setup);
// The same with both output streams captured (their descriptors in setup are
// replaced), through files, so that a run may write any amount.
RunResult runDtlrecCapturing(ProcessSetup setup);

// A dtlrec process that a test steers while it runs, for instance to send it a
// signal at a known point. Its standard input is closed from the start.
class RunningDtlrec {
public:
    explicit RunningDtlrec(const std::vector<std::string>& args);
    // Kills and reaps a process that was not finished.
    ~RunningDtlrec();
    RunningDtlrec(const RunningDtlrec&) = delete;
    RunningDtlrec& operator=(const RunningDtlrec&) = delete;

    // Reads standard output until what was read holds text; false when the
    // process closes it first, or after a minute as a guard against a hang.
    bool waitForOutput(const std::string& text);
    // True once the process has ended (it is then reaped), or when it could
    // not be started.
    bool exited();
    void sendSignal(int signal);
    // Reads both streams to their end and reaps the process; the output read
    // by waitForOutput is part of the result.
    RunResult finish();

private:
    pid_t pid = -1;
    int outFd = -1, errFd = -1;
    bool reaped = false;
    int waitStatus = 0;
    RunResult result;
};

// Path of the built binary and of the source tree.
std::string dtlrecBinary();
std::string sourceDir();

// Reads a whole file; "" when it cannot be read.
std::string readFile(const std::string& path);
// A fresh, empty temporary directory for one test.
std::string makeTempDir();

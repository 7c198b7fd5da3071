/*
 * Starts the program as a child process and collects its output and exit state. runDtlrec feeds
 * and reads three pipes in one poll loop, while runDtlrecCapturing lets runDtlrecWith write to
 * temporary files and reads them afterwards. RunningDtlrec keeps a child between calls, so that a
 * test can wait for output, send a signal and then collect the rest with finish. A child can be
 * reaped only once, so that class records it in reaped and keeps the status.
 */
#include "e2e/run_binary.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string dtlrecBinary() { return DTLREC_BINARY; }
std::string sourceDir() { return DTLREC_SOURCE_DIR; }

// A file that cannot be opened reads as empty text, so callers cannot tell it from an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string makeTempDir()
{
    // An array, because mkdtemp writes the unique suffix into it.
    char pattern[] = "/tmp/dtlrec_test_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

namespace {

// fork, tried again for a while when the machine is short of processes or
// memory for a moment, as under a loaded parallel test run.
pid_t forkPatiently()
{
    for (int attempt = 0;; ++attempt) {
        const pid_t pid = fork();
        // Any other error returns at once; otherwise 100 pauses of 0.1 s make it give up after
        // about ten seconds. The child leaves here too, with pid 0.
        if (pid >= 0 || (errno != EAGAIN && errno != ENOMEM) || attempt == 100) return pid;
        usleep(100000);
    }
}

struct Child {
    pid_t pid = -1;
    int in = -1, out = -1, err = -1;  // our ends of the child's three standard streams
};

// Starts the binary with its standard streams on fresh pipes.
Child spawn(const std::vector<std::string>& args, const std::string& programName)
{
    int toChild[2], fromOut[2], fromErr[2];
    if (pipe(toChild) || pipe(fromOut) || pipe(fromErr)) return {};
    const std::string binary = dtlrecBinary();
    const pid_t pid = forkPatiently();
    if (pid < 0) {
        for (int fd : {toChild[0], toChild[1], fromOut[0], fromOut[1], fromErr[0], fromErr[1]}) close(fd);
        return {};
    }
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromOut[1], 1);
        dup2(fromErr[1], 2);
        // The child must not keep its copy of toChild[1], or it would never see the end of its own
        // input.
        for (int fd : {toChild[0], toChild[1], fromOut[0], fromOut[1], fromErr[0], fromErr[1]}) close(fd);
        std::vector<char*> argv;
        // Only argv[0] takes programName; the file executed is still the binary.
        argv.push_back(const_cast<char*>(programName.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // While the parent held a write end of an output pipe, reading it would never report the end.
    close(toChild[0]);
    close(fromOut[1]);
    close(fromErr[1]);
    // A child may exit without reading its input; the write then fails, which exchange takes as
    // the end of feeding, instead of killing the test process.
    signal(SIGPIPE, SIG_IGN);
    return {pid, toChild[1], fromOut[0], fromErr[0]};
}

// Feeds stdinText to the child (closing its input at the end) while reading
// both output streams until the child closes them; each fd is closed and set
// to -1 when done. False when the streams are still open after
// guardMilliseconds (-1: no limit).
bool exchange(int& inFd, int& outFd, int& errFd, const std::string& stdinText, RunResult& result,
              int guardMilliseconds = -1)
{
    size_t written = 0;
    // Closed here because the loop closes the input only after a write.
    if (inFd >= 0 && stdinText.empty()) {
        close(inFd);
        inFd = -1;
    }
    char buffer[65536];
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[3];
        int count = 0;
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        if (inFd >= 0) fds[count++] = {inFd, POLLOUT, 0};
        // The limit starts anew with each poll, so it bounds the time without activity, not the
        // whole run. On a timeout the descriptors stay open for the caller.
        const int ready = poll(fds, count, guardMilliseconds);
        if (ready == 0) return false;
        if (ready < 0) break;
        for (int i = 0; i < count; ++i) {
            // A hang-up also sets revents, so the read below gets to see the end of the stream.
            if (!fds[i].revents) continue;
            if (fds[i].fd == inFd) {
                const ssize_t n = write(inFd, stdinText.data() + written, stdinText.size() - written);
                if (n > 0) written += static_cast<size_t>(n);
                if (n < 0 || written == stdinText.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            // A reference, so that closing also resets the caller's variable and the bytes go to
            // the matching text.
            int& fd = fds[i].fd == outFd ? outFd : errFd;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fd);
                fd = -1;
            } else {
                (&fd == &outFd ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    if (inFd >= 0) close(inFd);
    inFd = -1;
    return true;
}

void decodeStatus(int status, RunResult& result)
{
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

// Returns the exit status, or -1 when the fork failed or a signal ended the child. Status 126
// means that the folder could not be entered, 127 that the binary could not be executed.
int runDtlrecWith(const ProcessSetup& setup)
{
    const pid_t pid = forkPatiently();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(126);
        // Set after the fork, so the limit binds the child alone, and it stays in force across
        // execv.
        if (setup.addressSpaceBytes) {
            const rlimit limit{setup.addressSpaceBytes, setup.addressSpaceBytes};
            setrlimit(RLIMIT_AS, &limit);
        }
        const int devNullIn = open("/dev/null", O_RDONLY), devNullOut = open("/dev/null", O_WRONLY);
        dup2(setup.stdinFd >= 0 ? setup.stdinFd : devNullIn, 0);
        dup2(setup.stdoutFd >= 0 ? setup.stdoutFd : devNullOut, 1);
        dup2(setup.stderrFd >= 0 ? setup.stderrFd : devNullOut, 2);
        // Leaves descriptor 1 really closed, so writes to it fail, unlike writes to /dev/null.
        if (setup.closeStdout) close(1);
        std::vector<std::string> words{"dtlrec"};
        words.insert(words.end(), setup.args.begin(), setup.args.end());
        std::vector<char*> argv;
        // The pointers are taken once words is complete, since a growing vector would move its
        // strings.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(dtlrecBinary().c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Replaces any output descriptors the caller had set. Files cannot fill up like a pipe while
// runDtlrecWith waits without reading. A death by signal shows here as status -1.
RunResult runDtlrecCapturing(ProcessSetup setup)
{
    char outName[] = "/tmp/dtlrec_out_XXXXXX", errName[] = "/tmp/dtlrec_err_XXXXXX";
    setup.stdoutFd = mkstemp(outName);
    setup.stderrFd = mkstemp(errName);
    RunResult result;
    result.status = runDtlrecWith(setup);
    for (int fd : {setup.stdoutFd, setup.stderrFd})
        if (fd >= 0) close(fd);
    result.out = readFile(outName);
    result.err = readFile(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

RunResult runDtlrec(const std::vector<std::string>& args, const std::string& stdinText,
                    const std::string& programName)
{
    Child child = spawn(args, programName);
    if (child.pid < 0) return {};
    RunResult result;
    // Drained before waitpid: a child blocked on a full pipe would never exit.
    exchange(child.in, child.out, child.err, stdinText, result);
    int status = 0;
    waitpid(child.pid, &status, 0);
    decodeStatus(status, result);
    return result;
}

RunningDtlrec::RunningDtlrec(const std::vector<std::string>& args)
{
    Child child = spawn(args, "dtlrec");
    // The child finds its standard input at the end from the start.
    if (child.in >= 0) close(child.in);
    pid = child.pid;
    outFd = child.out;
    errFd = child.err;
}

RunningDtlrec::~RunningDtlrec()
{
    // Ends a child that a test left running. Once reaped, its pid may belong to another process.
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    for (int fd : {outFd, errFd})
        if (fd >= 0) close(fd);
}

bool RunningDtlrec::waitForOutput(const std::string& text)
{
    const int guardMilliseconds = 60000;
    char buffer[4096];
    // Searches all output gathered so far, so a text split between two reads is found, and one
    // that arrived earlier counts at once. What is read stays in result for finish.
    while (result.out.find(text) == std::string::npos) {
        if (outFd < 0) return false;
        pollfd fd = {outFd, POLLIN, 0};
        if (poll(&fd, 1, guardMilliseconds) <= 0) return false;
        const ssize_t n = read(outFd, buffer, sizeof buffer);
        if (n <= 0) {
            close(outFd);
            outFd = -1;
        } else {
            result.out.append(buffer, static_cast<size_t>(n));
        }
    }
    return true;
}

bool RunningDtlrec::exited()
{
    if (pid < 0) return true;  // it never started
    // WNOHANG returns 0 while the child runs. The status is kept because finish cannot fetch it a
    // second time.
    if (!reaped && pid > 0 && waitpid(pid, &waitStatus, WNOHANG) == pid) reaped = true;
    return reaped;
}

void RunningDtlrec::sendSignal(int signal)
{
    // The check matters: kill with pid -1 would signal every process it may reach.
    if (pid > 0 && !reaped) kill(pid, signal);
}

RunResult RunningDtlrec::finish()
{
    int noInput = -1;
    // A guard against a hang, which says where the process waited.
    if (!exchange(noInput, outFd, errFd, "", result, 120000)) {
        // Read before the kill, while the process still waits.
        result.err += "[the process did not end within two minutes; it waited in " +
                      readFile("/proc/" + std::to_string(pid) + "/wchan") + "]";
        kill(pid, SIGKILL);
    }
    // Skipped when exited has already reaped the child; its stored status is decoded instead.
    if (!reaped && pid > 0) reaped = waitpid(pid, &waitStatus, 0) == pid;
    if (reaped) decodeStatus(waitStatus, result);
    return result;
}

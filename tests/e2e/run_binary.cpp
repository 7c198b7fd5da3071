#include "e2e/run_binary.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string dtlrecBinary() { return DTLREC_BINARY; }
std::string sourceDir() { return DTLREC_SOURCE_DIR; }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string makeTempDir()
{
    char pattern[] = "/tmp/dtlrec_test_XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

RunResult runDtlrec(const std::vector<std::string>& args, const std::string& stdinText,
                    const std::string& programName)
{
    int toChild[2], fromOut[2], fromErr[2];
    if (pipe(toChild) || pipe(fromOut) || pipe(fromErr)) return {};
    const std::string binary = dtlrecBinary();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromOut[1], 1);
        dup2(fromErr[1], 2);
        for (int fd : {toChild[0], toChild[1], fromOut[0], fromOut[1], fromErr[0], fromErr[1]}) close(fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programName.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromOut[1]);
    close(fromErr[1]);
    signal(SIGPIPE, SIG_IGN);

    RunResult result;
    size_t written = 0;
    int inFd = toChild[1];
    if (stdinText.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    char buffer[65536];
    while (outOpen || errOpen) {
        pollfd fds[3];
        int count = 0;
        if (outOpen) fds[count++] = {fromOut[0], POLLIN, 0};
        if (errOpen) fds[count++] = {fromErr[0], POLLIN, 0};
        if (inFd >= 0) fds[count++] = {inFd, POLLOUT, 0};
        if (poll(fds, count, -1) < 0) break;
        for (int i = 0; i < count; ++i) {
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
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                (fds[i].fd == fromOut[0] ? outOpen : errOpen) = false;
            } else {
                (fds[i].fd == fromOut[0] ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    if (inFd >= 0) close(inFd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

/*
 * Reads files whole, splits comma-separated numbers, and measures one program run by forking,
 * executing it in the child and waiting for it to end.
 */
#include "bench_io.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<int> parseList(const std::string& text)
{
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::atoi(item.c_str()));
    return values;
}

ChildRun runChildProcess(const std::string& path, std::vector<std::string> words, unsigned int limit)
{
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The pending alarm outlives execv, so by default a run past the limit dies of SIGALRM;
        // WIFEXITED is then false and the run counts as not succeeded.
        alarm(limit);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Unlike getrusage with RUSAGE_CHILDREN, wait4 reports this child and not those before it, so
    // an earlier, larger run cannot raise the peak.
    wait4(child, &status, 0, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    ChildRun run;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.user = seconds(usage.ru_utime);
    run.system = seconds(usage.ru_stime);
    run.peakKiB = usage.ru_maxrss;
    return run;
}

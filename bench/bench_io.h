// Small helpers the whole-process benchmarks share.
#pragma once

#include <string>
#include <vector>

// The whole file, or "" when it cannot be read.
std::string readAll(const std::string& path);

// "1,2,3" as numbers.
std::vector<int> parseList(const std::string& text);

// What a child process took: wall, user and system seconds and peak memory.
struct ChildRun {
    bool succeeded = false;  // exited with status 0 within its limit
    double wall = 0, user = 0, system = 0;
    long peakKiB = 0;
};

// Runs the program at path with words as its argument vector (words[0] is
// the name it is given), stopped after limit seconds (0: no limit).
ChildRun runChildProcess(const std::string& path, std::vector<std::string> words, unsigned int limit = 0);

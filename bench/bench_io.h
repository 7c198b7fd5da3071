// Small helpers the whole-process benchmarks share.
#pragma once

#include <string>
#include <vector>

// The whole file, or "" when it cannot be read.
std::string readAll(const std::string& path);

// "1,2,3" as numbers.
std::vector<int> parseList(const std::string& text);

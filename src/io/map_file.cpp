#include "io/map_file.h"

#include <fstream>
#include <vector>

#include "base/Failure.h"

namespace {

std::vector<std::string> wordsOf(const std::string& line)
{
    static const char* const blanks = " \t\r";
    std::vector<std::string> words;
    for (size_t start = line.find_first_not_of(blanks); start != std::string::npos;) {
        const size_t end = line.find_first_of(blanks, start);
        words.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

}  // namespace

std::string mapFileLinePrefix(const std::string& fileName, int lineNo)
{
    std::string prefix = "map file ";
    prefix.append(fileName).append(" line ").append(std::to_string(lineNo)).append(": ");
    return prefix;
}

void readMapFileLines(std::istream& in, const std::string& fileName, const MapFileLineHandler& take)
{
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#') continue;
        if (words.size() != 2)
            fail(mapFileLinePrefix(fileName, lineNo) + "expected a gene leaf name and a species leaf name");
        take(lineNo, words[0], words[1]);
    }
}

void readMapFile(const std::string& fileName, const MapFileLineHandler& take)
{
    std::ifstream in(fileName);
    if (in) readMapFileLines(in, fileName, take);
    // A directory opens but cannot be read; it fails like a missing file.
    if (!in.is_open() || in.bad()) fail("map file " + fileName + " not found");
}

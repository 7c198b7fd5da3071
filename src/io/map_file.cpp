/*
 * Reads both forms of map file into one stream of gene and species pairs for the handler. Each
 * line is cut into words, the first one that counts fixes the form, and later lines are held to
 * it. Pairs are handed on while reading goes on, so a handler may have seen earlier lines when a
 * later one fails.
 */
#include "io/map_file.h"

#include <filesystem>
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
        // Once the last word reaches the end of the line, start takes npos and the loop stops;
        // otherwise it moves to the next word. A blank line gives no words.
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

// The genes of a species line "SPECIES:GENE1;GENE2;...", a ";" at the end
// allowed; false when the word is not of this form.
bool readSpeciesLine(const std::string& word, std::string& species, std::vector<std::string>& genes)
{
    const size_t colon = word.find(':');
    // Neither the species nor the gene part may be empty. On false, species and genes may already
    // be changed, so the caller must not use them.
    if (colon == std::string::npos || colon == 0 || colon + 1 == word.size()) return false;
    species = word.substr(0, colon);
    genes.clear();
    size_t start = colon + 1;
    while (start < word.size()) {
        size_t end = word.find(';', start);
        if (end == std::string::npos) end = word.size();
        // Two separators in a row or one right after the colon mean an empty gene name. In
        // "H:a;b;" the last ";" puts start at the end of the word, so the loop stops with a and b
        // and no empty third gene.
        if (end == start) return false;
        genes.push_back(word.substr(start, end - start));
        start = end + 1;
    }
    // A second colon anywhere makes the word invalid, even inside a gene name.
    return word.find(':', colon + 1) == std::string::npos;
}

}  // namespace

std::string mapFileLinePrefix(const std::string& fileName, int lineNo)
{
    std::string prefix = "map file ";
    prefix.append(fileName).append(" line ").append(std::to_string(lineNo)).append(": ");
    return prefix;
}

void readMapFileLines(std::istream& in, const std::string& fileName, const MapFileLineHandler& take, bool skipMark)
{
    enum class Form { Unknown, TwoWords, SpeciesLines };
    Form form = Form::Unknown;
    int formLine = 0;  // the line that decided the form
    std::string line, species;
    std::vector<std::string> genes;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (lineNo == 1 && skipMark && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        const std::vector<std::string> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#') continue;
        // Set before form is, so that the error below can tell a bad first line from one that
        // departs from the form already chosen.
        if (form == Form::Unknown) formLine = lineNo;
        if (form == Form::Unknown)
            form = words.size() == 1 && words[0].find(':') != std::string::npos ? Form::SpeciesLines : Form::TwoWords;
        if (form == Form::TwoWords) {
            if (words.size() != 2)
                fail(mapFileLinePrefix(fileName, lineNo) + "expected a gene leaf name and a species leaf name");
            take(lineNo, words[0], words[1]);
            continue;
        }
        if (words.size() != 1 || !readSpeciesLine(words[0], species, genes))
            fail(mapFileLinePrefix(fileName, lineNo) +
                 (lineNo == formLine ? "expected SPECIES:GENE1;GENE2;..., a species leaf name, \":\" and the gene leaf "
                                       "names separated by \";\""
                                     : "expected a line SPECIES:GENE1;GENE2;... as the first line of the file has it"));
        // The whole line has been parsed by now, so a faulty species line hands on none of its
        // genes.
        for (const std::string& gene : genes) take(lineNo, gene, species);
    }
}

void readMapFile(const std::string& fileName, const MapFileLineHandler& take, bool skipMark)
{
    std::error_code error;
    // Tested first because opening a folder as a stream can succeed on some platforms.
    if (std::filesystem::is_directory(fileName, error)) fail("map file " + fileName + " is a folder");
    std::ifstream in(fileName);
    if (in) readMapFileLines(in, fileName, take, skipMark);
    // A device may open but fail to read.
    if (!in.is_open() || in.bad()) fail("map file " + fileName + " not found");
}

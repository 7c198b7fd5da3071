/*
 * Resolves gene leaf names to species leaves by hash lookups in one index of species names. The
 * index is built first; the exact, prefix and map-file lookups then read it, and listedSpecies
 * reads the finished map. Lookups that find nothing return null, while a bad map line goes to fail
 * with the file name and line number.
 */
#include "tree/LeafMapping.h"

#include <fstream>

#include "base/fail.h"

namespace {

// The blank-separated words of a line; a carriage return counts as a blank so
// that files with DOS line ends read the same.
std::vector<std::string> wordsOf(const std::string& line)
{
    static const char* const blanks = " \t\r";
    std::vector<std::string> words;
    for (size_t start = line.find_first_not_of(blanks); start != std::string::npos;) {
        const size_t end = line.find_first_of(blanks, start);
        // For a last word that ends the line, end is npos; substr cuts the oversized count at the
        // line's end.
        words.push_back(line.substr(start, end - start));
        start = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
    }
    return words;
}

}  // namespace

SpeciesLeafIndex indexSpeciesLeaves(const std::vector<NamedSpeciesNode*>& leaves)
{
    SpeciesLeafIndex index;
    index.reserve(leaves.size());
    for (NamedSpeciesNode* leaf : leaves)
        if (!index.emplace(leaf->name(), leaf).second) fail("\"" + leaf->name() + "\" is not a unique species");
    return index;
}

NamedSpeciesNode* speciesNamed(const SpeciesLeafIndex& species, std::string_view name)
{
    const auto found = species.find(name);
    return found == species.end() ? nullptr : found->second;
}

// Tries the separators from right to left, so the longest prefix wins: "a_b_c" with '_' looks up
// "a_b", then "a", but not the whole name. At end 0 the loop must stop, since end - 1 would wrap
// around and restart the search from the right.
NamedSpeciesNode* speciesByPrefix(const SpeciesLeafIndex& species, std::string_view name, char separator)
{
    for (size_t end = name.rfind(separator); end != std::string_view::npos;
         end = end == 0 ? std::string_view::npos : name.rfind(separator, end - 1))
        if (NamedSpeciesNode* leaf = speciesNamed(species, name.substr(0, end))) return leaf;
    return nullptr;
}

GeneSpeciesMap readGeneSpeciesMap(std::istream& in, const std::string& fileName,
                                  const SpeciesLeafIndex& species)
{
    GeneSpeciesMap map;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        const std::vector<std::string> words = wordsOf(line);
        // wordsOf yields no empty words, so words[0][0] exists. Skipped lines still count in
        // lineNo.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string where = "map file " + fileName + " line " + std::to_string(lineNo) + ": ";
        if (words.size() != 2) fail(where + "expected a gene leaf name and a species leaf name");
        const std::string& gene = words[0];
        NamedSpeciesNode* leaf = speciesNamed(species, words[1]);
        if (!leaf) fail(where + "\"" + words[1] + "\" is not a species leaf");
        const auto [entry, added] = map.emplace(gene, leaf);
        // Repeating a gene with the same species is accepted and changes nothing.
        if (!added && entry->second != leaf)
            fail(where + "gene leaf \"" + gene + "\" is already mapped to \"" + entry->second->name() + "\"");
    }
    return map;
}

GeneSpeciesMap readGeneSpeciesMapFile(const std::string& fileName, const SpeciesLeafIndex& species)
{
    std::ifstream in(fileName);
    GeneSpeciesMap map;
    if (in) map = readGeneSpeciesMap(in, fileName, species);
    // A directory opens but cannot be read; it fails like a missing file.
    if (!in.is_open() || in.bad()) fail("map file " + fileName + " not found");
    return map;
}

NamedSpeciesNode* listedSpecies(const GeneSpeciesMap& map, const std::string& gene)
{
    const auto found = map.find(gene);
    return found == map.end() ? nullptr : found->second;
}

/*
 * Finds the species leaf for a gene name by exact name, by a part of the name cut at a separator,
 * or through a map file. All rules end in a lookup in the index from indexSpeciesLeaves, which
 * therefore has to be built first. Lookups answer null when nothing fits and leave the error to
 * the caller, whereas duplicate species and bad map lines fail at once.
 */
#include "tree/leaf_mapping.h"

#include "base/Failure.h"
#include "io/map_file.h"

namespace {

// Checks a line against the species leaves and the lines before it.
MapFileLineHandler addTo(GeneSpeciesMap& map, const std::string& fileName, const SpeciesLeafIndex& species)
{
    // The handler holds references only, so the map, the file name and the index must outlive the
    // reading that uses it.
    return [&map, &fileName, &species](int lineNo, const std::string& gene, const std::string& speciesName) {
        SpeciesNode* leaf = speciesNamed(species, speciesName);
        if (!leaf) fail(mapFileLinePrefix(fileName, lineNo) + "\"" + speciesName + "\" is not a species leaf");
        // An existing entry is not replaced. Repeating a gene with the same species is harmless;
        // naming another species fails and shows the earlier one.
        const auto [entry, added] = map.emplace(gene, leaf);
        if (!added && entry->second != leaf)
            fail(mapFileLinePrefix(fileName, lineNo) + "gene leaf \"" + gene + "\" is already mapped to \"" +
                 entry->second->name() + "\"");
    };
}

}  // namespace

SpeciesLeafIndex indexSpeciesLeaves(const std::vector<SpeciesNode*>& leaves)
{
    SpeciesLeafIndex index;
    index.reserve(leaves.size());
    for (SpeciesNode* leaf : leaves)
        if (!index.emplace(leaf->name(), leaf).second) fail("\"" + leaf->name() + "\" is not a unique species");
    return index;
}

SpeciesNode* speciesNamed(const SpeciesLeafIndex& species, std::string_view name)
{
    const auto found = species.find(name);
    return found == species.end() ? nullptr : found->second;
}

SpeciesNode* speciesByPrefix(const SpeciesLeafIndex& species, std::string_view name, char separator)
{
    // Goes from the last separator to the first, so the first hit is the longest prefix: "a_b_c"
    // tries "a_b", then "a". A separator at position 0 must end the loop, since end - 1 would wrap
    // around and restart the search from the end. A name without the separator gives null even if
    // it equals a species name.
    for (size_t end = name.rfind(separator); end != std::string_view::npos;
         end = end == 0 ? std::string_view::npos : name.rfind(separator, end - 1))
        if (SpeciesNode* leaf = speciesNamed(species, name.substr(0, end))) return leaf;
    return nullptr;
}

SpeciesNode* speciesBySuffix(const SpeciesLeafIndex& species, std::string_view name, char separator)
{
    // Goes from the first separator onwards, so the longest suffix comes first: "a_b_c" tries
    // "b_c", then "c".
    for (size_t at = name.find(separator); at != std::string_view::npos; at = name.find(separator, at + 1))
        if (SpeciesNode* leaf = speciesNamed(species, name.substr(at + 1))) return leaf;
    return nullptr;
}

GeneSpeciesMap readGeneSpeciesMap(std::istream& in, const std::string& fileName, const SpeciesLeafIndex& species)
{
    GeneSpeciesMap map;
    readMapFileLines(in, fileName, addTo(map, fileName, species));
    return map;
}

GeneSpeciesMap readGeneSpeciesMapFile(const std::string& fileName, const SpeciesLeafIndex& species, bool skipMark)
{
    GeneSpeciesMap map;
    readMapFile(fileName, addTo(map, fileName, species), skipMark);
    return map;
}

SpeciesNode* listedSpecies(const GeneSpeciesMap& map, const std::string& gene)
{
    const auto found = map.find(gene);
    return found == map.end() ? nullptr : found->second;
}

// The rules that tie a gene leaf, by its name, to a species leaf: equal names,
// a map file of "gene species" lines, or the longest prefix of the gene name
// that ends before a separator character.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tree/Nodes.h"

// Every species leaf under its name. The keys view the name registry's
// entries, which live as long as the leaves that carry them.
using SpeciesLeafIndex = std::unordered_map<std::string_view, NamedSpeciesNode*>;
// Gene leaf name -> species leaf, as a map file lists them.
using GeneSpeciesMap = std::unordered_map<std::string, NamedSpeciesNode*>;

// Ends the program when two leaves share a name.
SpeciesLeafIndex indexSpeciesLeaves(const std::vector<NamedSpeciesNode*>& leaves);

// The species leaf of exactly this name; null when there is none.
NamedSpeciesNode* speciesNamed(const SpeciesLeafIndex& species, std::string_view name);

// The species leaf named by the longest prefix of name that ends just before
// an occurrence of separator; null when no such prefix names one.
NamedSpeciesNode* speciesByPrefix(const SpeciesLeafIndex& species, std::string_view name, char separator);

// The lines of a map file, fileName serving the messages. Ends the program on
// a line that is not two words, on a species that is not a species leaf and
// on a gene listed again with another species.
GeneSpeciesMap readGeneSpeciesMap(std::istream& in, const std::string& fileName,
                                  const SpeciesLeafIndex& species);
// The same from the file; ends the program when it cannot be read.
GeneSpeciesMap readGeneSpeciesMapFile(const std::string& fileName, const SpeciesLeafIndex& species);

// The species leaf a map lists for gene; null when it is not listed.
NamedSpeciesNode* listedSpecies(const GeneSpeciesMap& map, const std::string& gene);

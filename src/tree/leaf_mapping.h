// The rules that tie a gene leaf, by its name, to a species leaf: equal names,
// a map file of "gene species" lines, or the longest prefix of the gene name
// that ends before a separator character.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tree/SpeciesNode.h"

// Every species leaf under its name. The keys view the leaves' names, which
// stay where they are as long as the tree does.
using SpeciesLeafIndex = std::unordered_map<std::string_view, SpeciesNode*>;
// Gene leaf name -> species leaf, as a map file lists them.
using GeneSpeciesMap = std::unordered_map<std::string, SpeciesNode*>;

// Fails when two leaves share a name.
SpeciesLeafIndex indexSpeciesLeaves(const std::vector<SpeciesNode*>& leaves);

// The species leaf of exactly this name; null when there is none.
SpeciesNode* speciesNamed(const SpeciesLeafIndex& species, std::string_view name);

// The species leaf named by the longest prefix of name that ends just before
// an occurrence of separator; null when no such prefix names one.
SpeciesNode* speciesByPrefix(const SpeciesLeafIndex& species, std::string_view name, char separator);

// The species leaf named by the longest suffix of name that begins just
// after an occurrence of separator; null when no such suffix names one.
SpeciesNode* speciesBySuffix(const SpeciesLeafIndex& species, std::string_view name, char separator);

// The lines of a map file, fileName serving the messages. Fails at the first
// line that is not two words, names a species that is not a species leaf or
// lists a gene again with another species, checked in this order line by line.
GeneSpeciesMap readGeneSpeciesMap(std::istream& in, const std::string& fileName,
                                  const SpeciesLeafIndex& species);
// The same from the file; fails when it cannot be read.
// With skipMark, a UTF-8 byte-order mark at the start is skipped.
GeneSpeciesMap readGeneSpeciesMapFile(const std::string& fileName, const SpeciesLeafIndex& species,
                                      bool skipMark = false);

// The species leaf a map lists for gene; null when it is not listed.
SpeciesNode* listedSpecies(const GeneSpeciesMap& map, const std::string& gene);

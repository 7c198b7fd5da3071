// How a gene leaf finds its species leaf. With neither set it is the species
// leaf of exactly the same name; at most one of the three is set.
#pragma once

#include <optional>
#include <string>

struct LeafMappingRule {
    std::optional<std::string> mapFile;  // a file of "gene species" lines
    std::optional<char> prefixSeparator;  // the longest name prefix before this character
    std::optional<char> suffixSeparator;  // the longest name suffix after this character
};

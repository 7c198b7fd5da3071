// Writes a random input for dtlrec to standard output: the species tree,
// then the gene trees, one per line.
//
//   generate_families --species K --genes G [--families F] [--seed S]
//                     [--no-lengths] [--unrooted]
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "family_generator.h"

int main(int argc, char** argv)
{
    int species = 100, genes = 100, families = 1;
    unsigned long seed = 1;
    bool lengths = true, unrooted = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "missing value after " << word << '\n';
                std::exit(2);
            }
            return argv[++i];
        };
        if (word == "--species") species = std::atoi(value());
        else if (word == "--genes") genes = std::atoi(value());
        else if (word == "--families") families = std::atoi(value());
        else if (word == "--seed") seed = std::strtoul(value(), nullptr, 10);
        else if (word == "--no-lengths") lengths = false;
        else if (word == "--unrooted") unrooted = true;
        else {
            std::cerr << "unknown argument " << word << '\n';
            return 2;
        }
    }
    FamilyGenerator generator(species, static_cast<uint32_t>(seed));
    std::cout << generator.speciesNewick(lengths) << '\n';
    for (int f = 0; f < families; ++f) std::cout << (unrooted ? "[&U]" : "") << generator.geneNewick(genes) << '\n';
    return 0;
}

// Random inputs that look like real gene families: an ultrametric species
// tree grown by a pure-birth process, and gene trees grown along it by
// duplications, transfers to contemporaneous branches and losses, then
// trimmed or topped up at the tips to an exact number of leaves.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class FamilyGenerator {
public:
    // A species tree with the given number of leaves (at least 2), named S1, S2, ...
    FamilyGenerator(int speciesLeaves, uint32_t seed);

    // The species tree in Newick notation ended by ";", with or without branch lengths.
    std::string speciesNewick(bool withLengths) const;

    // A new gene tree of exactly geneLeaves leaves (at least 2), ended by ";".
    std::string geneNewick(int geneLeaves);

private:
    struct GeneNode {
        int parent;
        int child0 = -1, child1 = -1;
        int species;  // where the node lies; for a leaf, the species leaf named
        bool lost = false;
    };

    void growSpecies(int leaves);
    void setRates(int leaves);
    // Grows a gene tree from the species root; false when every lineage is lost.
    bool growGenes();
    int addGene(int parent, int species);
    // A species branch other than b that is alive at time t; -1 when none.
    int contemporary(int b, double t);
    std::vector<int> survivingLeaves() const;
    void resize(int geneLeaves);
    std::string writeGenes() const;

    std::mt19937 rng;
    // Species nodes in creation order (the root first).
    std::vector<int> parent, child0, child1;
    std::vector<double> time;  // of the node's bottom; the root at 0, the leaves at 1
    double duplicationRate = 0, transferRate = 0, lossRate = 0;
    std::vector<GeneNode> genes;
};

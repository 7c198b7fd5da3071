// The species tree as the machine-readable outputs see it: every node by its
// position in the tree's nodes, the species idx of a reconciliation.
#pragma once

#include <string>
#include <vector>

#include "tree/SpeciesTree.h"

struct OutputSpecies {
    // Reads the shape and names only, so it may be built right after the
    // trees are read, before the run numbers the nodes.
    explicit OutputSpecies(const SpeciesTree& tree);

    int size() const { return static_cast<int>(parent.size()); }
    bool isLeaf(int s) const { return child0[s] < 0; }

    int root = 0;
    std::vector<int> parent;  // -1 at the root
    std::vector<int> child0;  // -1 when absent
    std::vector<int> child1;
    std::vector<double> lengths;  // of the branch above each node, as the input gives it
    // As in the report, except that a name several nodes share is made
    // unique from its second node on, in node order: "100", "100#2", ...
    std::vector<std::string> names;
    std::vector<std::string> sharedNames;  // the names made unique, in order of first meeting
    std::vector<std::string> xmlNames;    // escaped once for XML (output_text.h)
    std::vector<std::string> tableNames;  // escaped once for a table field
    std::vector<double> branchLength;     // of the edge above each node, 0 when the input gives none
    bool hasBranchLengths = false;        // some node has a length other than 0

private:
    void makeNamesUnique();
};

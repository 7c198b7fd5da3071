// Everything read from one input: the species tree and the gene trees, the
// ties of gene leaves to species leaves, and the LCA mapping of gene nodes.
#pragma once

#include <vector>

#include "io/Input.h"
#include "tree/GeneTreeRooted.h"
#include "tree/SpeciesTree.h"

class TreeSet {
public:
    TreeSet() = default;
    TreeSet(const TreeSet&) = delete;
    TreeSet& operator=(const TreeSet&) = delete;
    virtual ~TreeSet();

    // Reads the species tree and then every gene tree with its markers.
    void readTrees(Input& in);
    // Maps every gene leaf to its species leaf: by equal names, or by the map
    // file or the separator the settings name.
    void createLeafMapping();
    // Maps node and the inner nodes below it to the LCA of their leaves' mappings.
    PrimaryMappingRooted<SpeciesNode>* getLCA(GeneNodeRooted*& node, GeneNodeRooted*& parent,
                                              unsigned int* inorderNodeIdx,
                                              unsigned int* inorderPosition, rmqinfo*& rmq);

    SpeciesTree* speciesTree = nullptr;
    std::vector<GeneTreeRooted*> geneTrees;  // input order, rooted and unrooted alike
    std::vector<UnrootedGeneTreeBase*> unrootedGeneTrees;  // stays empty

private:
    // True for a tree marked "[&R]" or unmarked, false for "[&U]".
    static bool readMarkers(Input& in);
};

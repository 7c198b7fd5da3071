// Everything read from one input: the species tree and the gene trees, the
// ties of gene leaves to species leaves, and the LCA mapping of gene nodes.
#pragma once

#include <optional>
#include <vector>

#include "base/RunSettings.h"
#include "io/Input.h"
#include "tree/LeafMapping.h"
#include "tree/GeneTreeRooted.h"
#include "tree/SpeciesTree.h"

// Told by the reading as soon as the species tree, and then each gene tree,
// is in the tree set.
class TreeReadObserver {
public:
    virtual ~TreeReadObserver() = default;
    virtual void speciesTreeRead() = 0;
    virtual void geneTreeRead() = 0;
};

class TreeSet {
public:
    TreeSet() = default;
    TreeSet(const TreeSet&) = delete;
    TreeSet& operator=(const TreeSet&) = delete;
    ~TreeSet();

    // Reads the species tree and then every gene tree with its markers.
    void readTrees(Input& in, TreeReadObserver* observer = nullptr);
    // Maps every gene leaf to its species leaf: by equal names, or by the map
    // file or the separator the settings name. Trees mapped already by
    // mapNextTree keep their mapping.
    void createLeafMapping(const LeafMappingRule& rule);
    // The steps of createLeafMapping, for mapping trees as they are read:
    // index the species leaves and read the map file, once; then map the
    // leaves of gene tree mappedTrees and count it.
    void prepareLeafMapping(const LeafMappingRule& rule);
    void mapNextTree(const LeafMappingRule& rule);
    // Maps node and the inner nodes below it to the LCA of their leaves' mappings.
    PrimaryMappingRooted<SpeciesNode>* getLCA(GeneNodeRooted*& node, GeneNodeRooted*& parent,
                                              unsigned int* inorderNodeIdx,
                                              unsigned int* inorderPosition, rmqinfo*& rmq);

    SpeciesTree* speciesTree = nullptr;
    std::vector<GeneTreeRooted*> geneTrees;  // input order, rooted and unrooted alike
    std::vector<UnrootedGeneTreeBase*> unrootedGeneTrees;  // stays empty
    size_t mappedTrees = 0;  // gene trees 0 to mappedTrees - 1 have their leaves mapped

private:
    // True for a tree marked "[&R]" or unmarked, false for "[&U]".
    static bool readMarkers(Input& in);

    // Set by prepareLeafMapping.
    std::optional<SpeciesLeafIndex> speciesLeaves;
    GeneSpeciesMap mapFileLines;
};

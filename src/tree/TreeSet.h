// Everything read from one input: the species tree and the gene trees, and
// the ties of gene leaves to species leaves.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "base/LeafMappingRule.h"
#include "base/NewickGrammar.h"
#include "base/PolytomyRule.h"
#include "base/RandomSequence.h"
#include "io/Input.h"
#include "io/families_file.h"
#include "tree/GeneTree.h"
#include "tree/SpeciesTree.h"
#include "tree/TreeReadObserver.h"
#include "tree/leaf_mapping.h"

class TreeSet {
public:
    // Reads the species tree and then every gene tree with its markers.
    // Nodes with more than two children are resolved with draws from random.
    // The lines on the trees' sizes go to progress unless it is null; the
    // observer, if any, is told of every tree once it is read.
    void readTrees(Input& in, RandomSequence& random, std::ostream* progress,
                   TreeReadObserver* observer = nullptr);

    // Reads the species tree from speciesFile and the one gene tree of every
    // family from its file, in the standard notation, gene trees unrooted
    // unless marked "[&R]"; tells the observer as readTrees does. Errors name
    // the species file, or the family and its file.
    void readFamilies(const std::string& speciesFile, const std::vector<FamilyEntry>& families,
                      RandomSequence& random, std::ostream* progress, TreeReadObserver* observer = nullptr);

    // "family NAME: " for a gene tree of a families run, else "": what the
    // messages about gene tree i begin with.
    std::string familyPrefix(size_t i) const;

    // The notation readTrees reads; with the standard one, gene trees without
    // a marker are unrooted when genesUnrootedByDefault is set.
    NewickGrammar grammar = NewickGrammar::Dtlrec;
    bool genesUnrootedByDefault = false;
    // A family whose file cannot be read is kept as an empty gene tree with
    // its skip reason instead of ending the reading.
    bool keepGoing = false;
    // A families run that reads the species tree's branch lengths as times
    // warns when its leaves are not at one distance from its root.
    bool lengthsAreTimes = false;
    // With the optimal rule, the branches of too weak a support are
    // contracted, and then a polytomy of more children than its limit
    // keeps the random resolution it was read with.
    PolytomyRule polytomies;
    // Samples of gene trees amalgamated: a family's file of several trees
    // is one sample, the family's gene tree its first tree. With
    // geneSamples set, readTrees reads the species tree alone from its
    // input and one sample from geneSamples, the file geneSamplesName.
    bool amalgamate = false;
    Input* geneSamples = nullptr;
    std::string geneSamplesName;

    // Maps every gene leaf to its species leaf by the rule. Trees mapped
    // already by mapNextTree keep their mapping.
    void createLeafMapping(const LeafMappingRule& rule);
    // The steps of createLeafMapping, for mapping trees as they are read:
    // index the species leaves and read the map file, once (the rule of the
    // first call holds for all); then map the leaves of gene tree
    // mappedTrees (nothing for a skipped tree) and count it. Its failures do
    // not name the family (familyPrefix gives what does) and leave the tree
    // uncounted.
    void prepareLeafMapping(const LeafMappingRule& rule);
    void mapNextTree();

    std::unique_ptr<SpeciesTree> speciesTree;
    std::vector<std::unique_ptr<GeneTree>> geneTrees;  // input order, rooted and unrooted alike
    size_t mappedTrees = 0;  // gene trees 0 to mappedTrees - 1 have their leaves mapped
    // Of a families run, by gene tree: the family's map file; empty for
    // trees read by readTrees.
    std::vector<std::optional<ListedPath>> familyMapFiles;

private:
    // Why leaf of tree has no species leaf: ownMap is the family's map file, if any.
    std::string unmappedLeafText(const GeneTree& tree, const std::string& leaf, const std::string* ownMap) const;
    // What the messages about tree, gene tree i, begin with.
    static std::string messagePrefix(const GeneTree& tree, size_t i);
    // Contracts the weak branches of tree, gene tree i, just read, and
    // applies the limit of the polytomies to it.
    void limitPolytomies(GeneTree& tree, size_t i);
    // The same, the messages after prefix.
    void settlePolytomies(GeneTree& tree, const std::string& prefix);
    // The family's gene tree, with its sample when the run amalgamates.
    std::unique_ptr<GeneTree> readFamilyFile(std::istream& file, const FamilyEntry& family, RandomSequence& random);
    // Makes the trees others, read after first, gene tree i, its sample.
    void keepSample(GeneTree& first, size_t i, std::vector<std::unique_ptr<GeneTree>> others);
    // The gene trees of readTrees as one sample from geneSamples; in has
    // given the species tree and must hold nothing more.
    void readGeneSamples(Input& in, RandomSequence& random, std::ostream* progress, TreeReadObserver* observer);
    // The line on the size of gene tree i, just read.
    void reportGeneTree(size_t i, std::ostream* progress) const;

    // Set by prepareLeafMapping.
    LeafMappingRule mapping;
    std::optional<SpeciesLeafIndex> speciesLeaves;
    GeneSpeciesMap mapFileLines;
};

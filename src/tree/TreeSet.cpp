#include "tree/TreeSet.h"

#include <iostream>
#include <memory>

#include "base/fail.h"
#include "cli/settings.h"
#include "tree/LeafMapping.h"

TreeSet::~TreeSet()
{
    for (GeneTreeRooted* tree : geneTrees) delete tree;
    for (UnrootedGeneTreeBase* tree : unrootedGeneTrees) delete tree;
    delete speciesTree;
}

bool TreeSet::readMarkers(Input& in)
{
    bool rooted = true;
    while (true) {
        in.commentsEnabled = false;
        std::string group;
        char ch;
        if (in.nextAnyChar(ch)) {
            if (ch == '[') {
                group = "[";
                while (in.nextChar(ch) && ch != ']') group += ch;
                group += ']';
            } else {
                in.pushBack(ch);
            }
        }
        in.commentsEnabled = true;
        if (group.empty()) return rooted;
        if (group == "[&U]") rooted = false;
        if (group == "[&R]") rooted = true;
    }
}

void TreeSet::readTrees(Input& in, TreeReadObserver* observer)
{
    speciesTree = new SpeciesTree(in);
    char ch;
    if (!in.nextAnyChar(ch)) fail("missing input for species tree " + in.getLastPos());
    if (ch != '(') fail("problem in the tree expression " + in.getPos());
    speciesTree->input = &in;
    speciesTree->commentCallback.comments.clear();
    in.callback = &speciesTree->commentCallback;
    speciesTree->stream2nextNode(ch, -1);
    in.callback = nullptr;
    if (ch != ';') fail("missing ';' in tree expression " + in.getPos());
    speciesTree->buildTree();
    speciesTree->tempNodes.clear();
    if (!quiet) std::cout << "input species tree of " << speciesTree->leaves.size() << " taxa\n";
    if (observer) observer->speciesTreeRead();

    while (true) {
        const bool rooted = readMarkers(in);
        // Owned here until it is in the list: reading it may fail.
        auto owned = std::make_unique<GeneTreeRooted>();
        if (!owned->stream2tree(in)) break;
        geneTrees.push_back(owned.get());
        GeneTreeRooted* tree = owned.release();
        tree->rooted = rooted;
        if (!quiet)
            std::cout << (rooted ? "rooted" : "unrooted") << " input gene tree of " << tree->leaves.size()
                      << " taxa\n";
        if (observer) observer->geneTreeRead();
    }

    const size_t total = geneTrees.size() + unrootedGeneTrees.size();
    if (total == 0) fail("missing input for gene trees " + in.getLastPos());
    if (!quiet) std::cout << total << " input gene trees total\n";
}

void TreeSet::createLeafMapping(const LeafMappingRule& rule)
{
    prepareLeafMapping(rule);
    while (mappedTrees < geneTrees.size()) mapNextTree(rule);
}

void TreeSet::prepareLeafMapping(const LeafMappingRule& rule)
{
    if (speciesLeaves) return;
    SpeciesLeafIndex index = indexSpeciesLeaves(speciesTree->leaves);
    // Read only now, since its lines are checked against the species leaves.
    if (rule.mapFile) mapFileLines = readGeneSpeciesMapFile(*rule.mapFile, index);
    speciesLeaves = std::move(index);
}

void TreeSet::mapNextTree(const LeafMappingRule& rule)
{
    const size_t i = mappedTrees;
    auto speciesOf = [&](const std::string& gene) {
        if (rule.mapFile) return listedSpecies(mapFileLines, gene);
        if (rule.prefixSeparator) return speciesByPrefix(*speciesLeaves, gene, *rule.prefixSeparator);
        return speciesNamed(*speciesLeaves, gene);
    };
    for (NamedGeneNodeRooted* leaf : geneTrees[i]->leaves) {
        if (!leaf) fail("gene tree " + std::to_string(i + 1) + " has a leaf without a name");
        NamedSpeciesNode* found = speciesOf(leaf->name());
        if (!found) fail("species \"" + leaf->name() + "\" is not covered in the species tree");
        leaf->primaryMapping = found;
    }
    ++mappedTrees;
}

PrimaryMappingRooted<SpeciesNode>* TreeSet::getLCA(GeneNodeRooted*& node, GeneNodeRooted*&,
                                                   unsigned int* inorderNodeIdx,
                                                   unsigned int* inorderPosition, rmqinfo*& rmq)
{
    // Post-order over the unmapped part of the subtree; a node is mapped once
    // both of its children are.
    std::vector<std::pair<GeneNodeRooted*, bool>> stack{{node, false}};
    while (!stack.empty()) {
        auto [current, childrenDone] = stack.back();
        if (current->primaryMapping) {
            stack.pop_back();
            continue;
        }
        GeneNodeRooted* c0 = current->child(0);
        GeneNodeRooted* c1 = current->child(1);
        if (!childrenDone) {
            stack.back().second = true;
            if (c1) stack.push_back({c1, false});
            if (c0) stack.push_back({c0, false});
            continue;
        }
        stack.pop_back();
        if (c0 && c1) {
            const unsigned int p0 = inorderPosition[c0->primaryMapping->idx];
            const unsigned int p1 = inorderPosition[c1->primaryMapping->idx];
            const unsigned int k = rm_query(rmq, std::min(p0, p1), std::max(p0, p1));
            current->primaryMapping = speciesTree->nodes[inorderNodeIdx[k]];
        } else if (c0 || c1) {
            current->primaryMapping = (c0 ? c0 : c1)->primaryMapping;
        }
    }
    return node;
}

/*
 * Flattens the linked species tree into parallel arrays indexed by node position, so that parents
 * and children can be followed by index. The constructor fills shape, lengths and names first,
 * then makes the names unique, and only then escapes them, so that both escaped forms carry the
 * final names.
 */
#include "output/OutputSpecies.h"

#include <unordered_map>
#include <unordered_set>

#include "output/output_text.h"

OutputSpecies::OutputSpecies(const SpeciesTree& tree)
{
    const int n = static_cast<int>(tree.nodes.size());
    std::unordered_map<const SpeciesNode*, int> position;
    position.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) position[tree.nodes[i]] = i;
    // A null link becomes -1; a linked node that is not in tree.nodes would make at() throw.
    auto at = [&](SpeciesNode* node) { return node ? position.at(node) : -1; };
    parent.resize(n);
    child0.resize(n);
    child1.resize(n);
    names.resize(n);
    lengths.resize(n);
    xmlNames.resize(n);
    tableNames.resize(n);
    branchLength.resize(n);
    for (int i = 0; i < n; ++i) {
        SpeciesNode* node = tree.nodes[i];
        branchLength[i] = node->branchLength;
        if (node->branchLength != 0) hasBranchLengths = true;
        parent[i] = at(node->parent());
        child0[i] = at(node->child(0));
        child1[i] = at(node->child(1));
        names[i] = nodeName(node);
        lengths[i] = node->branchLength;
    }
    makeNamesUnique();
    for (int i = 0; i < n; ++i) {
        appendXmlText(xmlNames[i], names[i]);
        appendTableText(tableNames[i], names[i]);
    }
    root = at(tree.root);
}

void OutputSpecies::makeNamesUnique()
{
    // The leaves, whose names are unique and tie genes to species, keep
    // theirs; inner nodes follow in node order.
    std::vector<int> order;
    for (int s = 0; s < size(); ++s)
        if (isLeaf(s)) order.push_back(s);
    for (int s = 0; s < size(); ++s)
        if (!isLeaf(s)) order.push_back(s);
    const std::unordered_set<std::string> given(names.begin(), names.end());
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> meetings;  // of each shared name so far
    for (const int s : order) {
        if (taken.insert(names[s]).second) continue;
        const std::string name = names[s];
        // If three nodes are named 100 and another is named 100#2 in the input, the second 100
        // tries 100#2, finds it in given and becomes 100#3; the third goes on from the stored
        // count and becomes 100#4.
        int& meeting = meetings[name];
        if (meeting == 0) sharedNames.push_back(name);
        // Past any name the input itself holds.
        do names[s] = name + "#" + std::to_string(++meeting + 1);
        while (given.count(names[s]) || !taken.insert(names[s]).second);
    }
}

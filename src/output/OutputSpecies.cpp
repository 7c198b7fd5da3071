#include "output/OutputSpecies.h"

#include <unordered_map>

#include "output/OutputText.h"

OutputSpecies::OutputSpecies(const SpeciesTree& tree)
{
    const int n = static_cast<int>(tree.nodes.size());
    std::unordered_map<const SpeciesNode*, int> position;
    position.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) position[tree.nodes[i]] = i;
    auto at = [&](SpeciesNode* node) { return node ? position.at(node) : -1; };
    parent.resize(n);
    child0.resize(n);
    child1.resize(n);
    names.resize(n);
    xmlNames.resize(n);
    tableNames.resize(n);
    for (int i = 0; i < n; ++i) {
        SpeciesNode* node = tree.nodes[i];
        parent[i] = at(node->parent());
        child0[i] = at(node->child(0));
        child1[i] = at(node->child(1));
        names[i] = static_cast<NamedSpeciesNode*>(node)->name();
        appendXmlText(xmlNames[i], names[i]);
        appendTableText(tableNames[i], names[i]);
    }
    root = at(tree.root);
}

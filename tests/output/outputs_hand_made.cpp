/*
 * Builds the reconciliation that the writers take as input without running the algorithm. The
 * constructor reads both trees, numbers the gene nodes, then walks the gene tree in post-order,
 * looks up each node's event by label and adds it to tree.nodes and the totals. The layout is
 * derived last, from the finished node list. A label or species name that cannot be found throws
 * std::invalid_argument.
 */
#include "output/outputs_hand_made.h"

#include <stdexcept>
#include <vector>

#include "reconcile/in_process.h"

HandMade::HandMade(const std::string& input, const std::map<std::string, HandMadeNode>& nodes, int number,
                   bool optimallyRooted)
{
    RandomSequence random;
    readInto(trees, input, random);
    species = std::make_unique<OutputSpecies>(*trees.speciesTree);
    GeneTree& gene = *trees.geneTrees.at(0);
    // The labels "m" + (idx + 1) used below need idx to be the position in gene.nodes.
    for (size_t i = 0; i < gene.nodes.size(); ++i) gene.nodes[i]->idx = static_cast<int>(i);
    gene.markOuterLeaves();
    tree.number = number;
    tree.optimallyRooted = optimallyRooted;
    tree.tree = &gene;

    // Post-order, child 0's subtree before child 1's, as the back-track gives it.
    std::map<GeneNode*, int> mapped;
    // The flag tells whether the children are already pushed. Child 1 goes on the stack first so
    // that child 0 comes off first: ((a1,b1),c1) gives a1, b1, m2, c1, m1.
    std::vector<std::pair<GeneNode*, bool>> stack{{gene.root, false}};
    while (!stack.empty()) {
        auto [g, expanded] = stack.back();
        stack.pop_back();
        if (!g->isLeaf() && !expanded) {
            stack.push_back({g, true});
            stack.push_back({g->child(1), false});
            stack.push_back({g->child(0), false});
            continue;
        }
        const std::string label = g->isLeaf() ? nodeName(g) : std::string("m").append(std::to_string(g->idx + 1));
        const auto found = nodes.find(label);
        if (found == nodes.end()) throw std::invalid_argument("no event given for " + label);
        const HandMadeNode& given = found->second;
        ReconciledNode node{g, speciesAt(given.species), given.event, -1, -1, -1, -1, given.losses};
        if (!g->isLeaf()) {
            // Post-order has mapped both children by now, so at() finds them.
            node.leftSpecies = mapped.at(g->child(0));
            node.rightSpecies = mapped.at(g->child(1));
        }
        if (given.event == TransferEvent) {
            node.transferredChild = given.transferred;
            // The recipient is where the transferred child is mapped, so a fixture does not state
            // it.
            node.recipient = given.transferred == 0 ? node.leftSpecies : node.rightSpecies;
        }
        mapped[g] = node.species;
        tree.nodes.push_back(node);
        tree.losses += node.losses;
        tree.duplications += given.event == DuplicationEvent;
        tree.transfers += given.event == TransferEvent;
    }
    layout.assign(tree.nodes);
}

int HandMade::speciesAt(const std::string& name) const
{
    for (int s = 0; s < species->size(); ++s)
        if (species->names[s] == name) return s;
    throw std::invalid_argument("no species node " + name);
}

std::string indentLines(const std::string& text, int blanks)
{
    std::string result;
    bool lineStart = true;
    for (const char c : text) {
        // Blanks wait for the next character, so a final line break adds no trailing blanks and
        // empty text stays empty.
        if (lineStart) result.append(static_cast<size_t>(blanks), ' ');
        result += c;
        lineStart = c == '\n';
    }
    return result;
}

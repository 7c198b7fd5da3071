/*
 * Dumps nodes, trees and whole tree sets as text for debugging, with raw addresses so that links
 * can be followed from line to line. The node operators write one node without a line end;
 * outputSubtree walks a tree, calls them and adds the nesting.
 */
#include "debug/printers.h"

#include <string>

#include "base/traversal.h"

namespace {

std::ostream& writeName(std::ostream& os, const std::string& name)
{
    if (!name.empty()) os << "name:" << name << ", ";
    return os;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const SpeciesNode& node)
{
    // The cast selects the operator for TreeNode; without it this operator would call itself
    // without end.
    return writeName(os, node.name()) << static_cast<const TreeNode<SpeciesNode>&>(node) << ", idx:" << node.idx
                                      << ", order:(" << node.firstNo << "<" << node.inorderNo << "<"
                                      << node.lastNo << ")";
}

std::ostream& operator<<(std::ostream& os, const GeneNode& node)
{
    return writeName(os, node.name()) << static_cast<const TreeNode<GeneNode>&>(node)
                                      << ", 1st-map:" << static_cast<const void*>(node.primaryMapping);
}

template <class N>
void outputSubtree(std::ostream& out, const N* node, int depth)
{
    // One write per indentation rather than one per level: the blanks of a
    // deep tree far outnumber its lines.
    std::string blanks;
    auto indent = [&](int level) {
        // Two blanks a level: level 3 writes 6. The string only grows and is reused.
        const size_t width = 2 * static_cast<size_t>(level);
        if (blanks.size() < width) blanks.resize(width, ' ');
        out.write(blanks.data(), static_cast<std::streamsize>(width));
    };
    int level = depth;
    walkTree(
        node,
        [&](const N* current) {
            indent(level++);
            out << *current << (current->isLeaf() ? "\n" : " (\n");
        },
        [](const N*) {},
        [&](const N* current) {
            // Leaves raised the level too, so it is lowered before they return.
            --level;
            if (current->isLeaf()) return;
            indent(level);
            out << ")\n";
        });
}

// The template's body is visible only here, so another node type needs its own line.
template void outputSubtree(std::ostream&, const SpeciesNode*, int);
template void outputSubtree(std::ostream&, const GeneNode*, int);

std::ostream& operator<<(std::ostream& os, const TreeSet& trees)
{
    for (size_t i = 0; i < trees.geneTrees.size(); ++i)
        os << "gene tree" << i << ":\n" << *trees.geneTrees[i] << '\n';
    return os << "species tree:\n" << *trees.speciesTree << '\n';
}

#include "debug/printers.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "base/fail.h"

std::ostream& operator<<(std::ostream& os, NodeID& id)
{
    return os << "name:" << id.name();
}

std::ostream& operator<<(std::ostream& os, Order& order)
{
    return os << "order:(" << order.firstNo << "<" << order.inorderNo << "<" << order.lastNo << ")";
}

std::ostream& operator<<(std::ostream& os, GeneDuplication& dup)
{
    return os << "genedup:" << dup.dupCount3 << "(" << dup.dupCount1 << "[" << dup.dupCount0 << "]"
              << dup.dupCount2 << ")";
}

std::ostream& operator<<(std::ostream& os, PrimaryMappingRooted<SpeciesNode>& mapping)
{
    return os << "1st-map:" << static_cast<const void*>(mapping.primaryMapping);
}

std::ostream& operator<<(std::ostream& os, PrimaryMappingUnrooted<SpeciesNode>& mapping)
{
    return os << "1st-map:{" << static_cast<const void*>(mapping.primaryMapping[0]) << ","
              << static_cast<const void*>(mapping.primaryMapping[1]) << ","
              << static_cast<const void*>(mapping.primaryMapping[2]) << "}";
}

std::ostream& operator<<(std::ostream& os, SecondaryMapping<SpeciesNode>& mapping)
{
    return os << "2nd-map:" << static_cast<const void*>(mapping.secondaryMapping);
}

std::ostream& operator<<(std::ostream& os, SpeciesNode& node)
{
    return os << static_cast<TreeNodeRooted<SpeciesNode>&>(node) << ", idx:" << node.idx << ", "
              << static_cast<Order&>(node) << ", " << static_cast<GeneDuplication&>(node);
}

std::ostream& operator<<(std::ostream& os, NamedSpeciesNode& node)
{
    return os << static_cast<NodeID&>(node) << ", " << static_cast<SpeciesNode&>(node);
}

std::ostream& operator<<(std::ostream& os, GeneNodeRooted& node)
{
    return os << static_cast<TreeNodeRooted<GeneNodeRooted>&>(node) << ", "
              << static_cast<PrimaryMappingRooted<SpeciesNode>&>(node) << ", "
              << static_cast<SecondaryMapping<SpeciesNode>&>(node);
}

std::ostream& operator<<(std::ostream& os, NamedGeneNodeRooted& node)
{
    return os << static_cast<NodeID&>(node) << ", " << static_cast<GeneNodeRooted&>(node);
}

std::ostream& operator<<(std::ostream& os, GeneNodeUnrooted& node)
{
    return os << static_cast<TreeNodeUnrooted<GeneNodeUnrooted>&>(node) << ", "
              << static_cast<PrimaryMappingUnrooted<SpeciesNode>&>(node) << ", "
              << static_cast<SecondaryMapping<SpeciesNode>&>(node);
}

std::ostream& operator<<(std::ostream& os, NamedGeneNodeUnrooted& node)
{
    return os << static_cast<NodeID&>(node) << ", " << static_cast<GeneNodeUnrooted&>(node);
}

template <class N, class NN>
void Tree<N, NN>::outputSubtree(std::ostream& out, N*& node, int depth)
{
    // One write per indentation rather than one per level: the blanks of a
    // deep tree far outnumber its lines.
    std::string blanks;
    auto indent = [&](int level) {
        const size_t width = 2 * static_cast<size_t>(level);
        if (blanks.size() < width) blanks.resize(width, ' ');
        out.write(blanks.data(), static_cast<std::streamsize>(width));
    };

    // A node is on the stack while its children are written: step 0 takes
    // child 0, step 1 child 1, step 2 writes the closing line.
    struct Frame {
        N* node;
        int depth;
        int step;
    };
    std::vector<Frame> stack;
    auto enter = [&](N* current, int level) {
        indent(level);
        // Exact classes only: a class derived from either may carry fields
        // this dump would silently leave out.
        if (typeid(*current) == typeid(NN)) {
            out << static_cast<NN&>(*current);
        } else if (typeid(*current) == typeid(N)) {
            out << *current;
        } else {
            out.flush();  // fail ends the process without flushing this stream
            fail("treenode of unknown type");
        }
        if (current->child(0) || current->child(1)) {
            out << " (\n";
            stack.push_back({current, level, 0});
        } else {
            out << '\n';
        }
    };

    enter(node, depth);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        N* current = frame.node;
        const int level = frame.depth;
        const int step = frame.step++;
        if (step < 2) {
            if (N* child = current->child(step)) enter(child, level + 1);
        } else {
            stack.pop_back();
            indent(level);
            out << ")\n";
        }
    }
}

template void SpeciesTreeBase::outputSubtree(std::ostream&, SpeciesNode*&, int);
template void GeneTreeBase::outputSubtree(std::ostream&, GeneNodeRooted*&, int);
template void UnrootedGeneTreeBase::outputSubtree(std::ostream&, GeneNodeUnrooted*&, int);

std::ostream& operator<<(std::ostream& os, TreeSet& trees)
{
    for (size_t i = 0; i < trees.geneTrees.size(); ++i)
        os << "gene tree" << i << ":\n" << *trees.geneTrees[i] << '\n';
    for (size_t i = 0; i < trees.unrootedGeneTrees.size(); ++i)
        os << "gene tree" << i << ":\n" << *trees.unrootedGeneTrees[i] << '\n';
    return os << "species tree:\n" << *trees.speciesTree << '\n';
}

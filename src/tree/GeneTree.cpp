#include "tree/GeneTree.h"

#include <array>
#include <vector>

#include "base/Failure.h"
#include "base/traversal.h"
#include "io/newick_writer.h"

// Moves the root one edge at a time down the path to x: each step makes the
// next node of the path a child of the root. The path is taken before any
// link changes, top-down, in the order the steps must run.
// The tree takes the records' names and lengths only; their other fields stay to be read.
GeneTree::GeneTree(ParsedTree&& parsed) : Tree(std::move(parsed))
{
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->resolving = parsed.nodes[i].resolving;
}

bool GeneTree::linkInPostOrder(const std::vector<int>& order)
{
    if (order.size() != nodes.size() || order.empty()) return false;
    std::vector<bool> seen(nodes.size(), false);
    std::vector<GeneNode*> open;  // subtrees whose parent is still to come
    std::vector<std::array<GeneNode*, 2>> children(nodes.size(), {nullptr, nullptr});
    for (const int position : order) {
        if (position < 0 || static_cast<size_t>(position) >= nodes.size() || seen[static_cast<size_t>(position)])
            return false;
        seen[static_cast<size_t>(position)] = true;
        GeneNode* node = nodes[static_cast<size_t>(position)];
        if (!node->isLeaf()) {
            if (open.size() < 2) return false;
            children[static_cast<size_t>(position)] = {open[open.size() - 2], open.back()};
            open.resize(open.size() - 2);
        }
        open.push_back(node);
    }
    if (open.size() != 1 || open[0] != root) return false;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->isLeaf()) continue;
        for (int side = 0; side < 2; ++side) {
            nodes[i]->setChild(side, children[i][static_cast<size_t>(side)]);
            children[i][static_cast<size_t>(side)]->setParent(nodes[i]);
        }
    }
    root->setParent(nullptr);
    return true;
}

void GeneTree::reroot(GeneNode* x)
{
    std::vector<GeneNode*> path;  // x up to, excluding, the child of the root
    for (GeneNode* v = x; v != root && v->parent() != root; v = v->parent()) path.push_back(v);

    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        GeneNode* v = *it;
        GeneNode* P = v->parent();
        GeneNode* R = P->parent();
        if (R != root) failOnStdout("ERROR in rerooting");
        const bool vIsChild0 = P->child(0) == v;
        GeneNode* sib = P->child(vIsChild0 ? 1 : 0);
        GeneNode* Psib = R->child(R->child(0) == P ? 1 : 0);
        if (vIsChild0) {
            R->setChild(0, v);
            R->setChild(1, P);
            P->setChild(0, sib);
            P->setChild(1, Psib);
        } else {
            R->setChild(0, P);
            R->setChild(1, v);
            P->setChild(0, Psib);
            P->setChild(1, sib);
        }
        // Lengths stay on their edges: the old root edge, P to Psib through R,
        // is now below P; the new one, v to P, is held whole by v.
        if (Psib) Psib->branchLength += P->branchLength;
        P->branchLength = 0;
        v->setParent(R);
        P->setParent(R);
        if (sib) sib->setParent(P);
        if (Psib) Psib->setParent(P);
    }
}

void GeneTree::writeReportNewick(std::ostream& os, const GeneNode* top) const
{
    writeNewick(os, top, [](std::ostream& out, const GeneNode* node) {
        if (!node->isLeaf()) out << 'm' << node->idx + 1;
        writeNewickName(out, node->name());
    });
}

void GeneTree::markOuterLeaves()
{
    forEachPostOrder(root, [](GeneNode* node) {
        if (node->isLeaf()) {
            node->leftLeaf = node->rightLeaf = node;
            return;
        }
        node->leftLeaf = node->child(0)->leftLeaf;
        node->rightLeaf = node->child(1)->rightLeaf;
    });
}

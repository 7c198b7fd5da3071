#include "tree/GeneTree.h"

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

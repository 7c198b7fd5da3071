#include <vector>

#include "base/fail.h"
#include "tree/Tree.h"

// Moves the root one edge at a time down the path to x: each step makes the
// next node of the path a child of the root. The path is taken before any
// link changes, top-down, in the order the steps must run.
template <>
void GeneTreeBase::reroot(GeneNodeRooted* x)
{
    std::vector<GeneNodeRooted*> path;  // x up to, excluding, the child of the root
    for (GeneNodeRooted* v = x; v != root && v->parent() != root; v = v->parent()) path.push_back(v);

    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        GeneNodeRooted* v = *it;
        GeneNodeRooted* P = v->parent();
        GeneNodeRooted* R = P->parent();
        if (R != root) failOnStdout("ERROR in rerooting");
        const bool vIsChild0 = P->child(0) == v;
        GeneNodeRooted* sib = P->child(vIsChild0 ? 1 : 0);
        GeneNodeRooted* Psib = R->child(R->child(0) == P ? 1 : 0);
        if (vIsChild0) {
            R->child(0) = v;
            R->child(1) = P;
            P->child(0) = sib;
            P->child(1) = Psib;
        } else {
            R->child(0) = P;
            R->child(1) = v;
            P->child(0) = Psib;
            P->child(1) = sib;
        }
        v->parent() = R;
        P->parent() = R;
        if (sib) sib->parent() = P;
        if (Psib) Psib->parent() = P;
    }
}

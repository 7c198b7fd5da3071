// A gene tree of the input, held rooted; an unrooted one's root is only
// provisional and is moved by reroot.
#pragma once

#include "io/TreeIO.h"
#include "tree/Tree.h"

class GeneTreeRooted : public TreeIO<GeneTreeBase> {
public:
    GeneTreeRooted() = default;
    ~GeneTreeRooted() override = default;

    bool rooted = true;  // false when the input marked the tree "[&U]"
};

// Told by the tree set as the trees are read, so that work on the trees read
// so far may start while later ones are still in the input.
#pragma once

#include <cstddef>

class TreeSet;

class TreeReadObserver {
public:
    virtual ~TreeReadObserver() = default;

    // The species tree is read and in trees.speciesTree.
    virtual void speciesTreeRead(TreeSet& trees) = 0;
    // Gene tree index (from 0, in input order) is read and in trees.geneTrees.
    virtual void geneTreeRead(TreeSet& trees, size_t index) = 0;
};

// Reconciliations written by hand for the tests of the output writers: the
// trees are read from Newick text, the events and mappings are given per
// gene node by its report label.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "reconcile/TreeReconciliation.h"
#include "tree/TreeSet.h"

struct HandMadeNode {
    EventKind event = LeafEvent;
    std::string species;   // where the node is mapped
    int transferred = -1;  // transfers: the child (0 or 1) that the recipient receives
    int losses = 0;
};

class HandMade {
public:
    // input holds the species tree and one gene tree; nodes gives every gene
    // node by its label (a leaf's name, "m" and idx + 1 for an inner node,
    // idx counted in the reader's pre-order).
    HandMade(const std::string& input, const std::map<std::string, HandMadeNode>& nodes, int number = 1,
             bool optimallyRooted = false);

    int speciesAt(const std::string& name) const;

    TreeSet trees;
    std::unique_ptr<OutputSpecies> species;
    TreeReconciliation tree;
    PostOrderLayout layout;
};

// Adds the given number of blanks in front of every line of text.
std::string indentLines(const std::string& text, int blanks);

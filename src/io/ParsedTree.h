// One tree as the Newick reader hands it on: plain records, no node objects,
// so that each kind of tree builds its own nodes from them.
#pragma once

#include <string>
#include <vector>

struct ParsedTree {
    struct Node {
        int parent;       // position of the parent record; -1 for the root
        std::string name; // "" when the text gives none
        double branchLength;
        std::vector<std::string> comments;  // full texts with brackets, in reading order
        bool resolving = false;  // made to resolve a node of more than two children
        std::string support = {};  // an inner node's support value, as the standard notation writes it
    };

    // In order of appearance, the root first; the nodes added to resolve a
    // node with more than two children follow, in the order they were made.
    // A node's children are the records naming it as parent, in record order,
    // and there are at most two.
    std::vector<Node> nodes;
};

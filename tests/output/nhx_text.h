// A reader of the NHX lines dtlrec writes, for the tests that read them back:
// names (quoted or not), branch lengths and the tags of "[&&NHX:...]".
#pragma once

#include <map>
#include <string>
#include <vector>

struct NhxNode {
    std::string name;
    double length = 0;
    std::map<std::string, std::string> tags;
    int parent = -1;
    std::vector<int> children;
};

struct NhxTree {
    std::vector<NhxNode> nodes;  // in pre-order, the root first

    std::vector<int> leaves() const;  // in the tree's order
    std::vector<int> preOrder() const;
    int lca(int a, int b) const;
    // The name of the leftmost (side 0) or rightmost leaf below v.
    const std::string& outerLeaf(int v, int side) const;
};

// One tree, with or without its ";"; throws std::runtime_error on text it cannot read.
NhxTree parseNhx(const std::string& line);

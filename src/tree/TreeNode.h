// What every node of a binary tree has: its links, the length of the edge
// above it and its name. N is the node class itself, so that the links have
// its type and no call through them is virtual.
#pragma once

#include <string>
#include <utility>

template <class N>
class TreeNode {
public:
    N* parent() const { return parentNode; }
    // Child 0 ("left") or child 1 ("right"); null when absent.
    N* child(int i) const { return childNodes[i]; }
    bool isLeaf() const { return !childNodes[0] && !childNodes[1]; }

    void setParent(N* node) { parentNode = node; }
    void setChild(int i, N* node) { childNodes[i] = node; }

    // "" for a node the text leaves unnamed.
    const std::string& name() const { return ownName; }
    void setName(std::string name) { ownName = std::move(name); }

    double branchLength = 0;  // edge up to the parent, as written after ":"
    std::string support;      // an inner node's support value as the input writes it; "" for none

protected:
    TreeNode() = default;
    ~TreeNode() = default;

private:
    N* parentNode = nullptr;
    N* childNodes[2] = {nullptr, nullptr};
    std::string ownName;
};

// The name of a node, "" for an unnamed one.
template <class N>
const std::string& nodeName(const N* node)
{
    return node->name();
}

// Link bases and mix-ins from which the node classes are composed.
#pragma once

#include <cstdint>

template <class N>
class TreeNode {
public:
    virtual N*& parent() = 0;
    virtual N*& child(int i) = 0;
    bool isLeaf() { return !child(0) && !child(1); }

    double branchLength = 0;  // edge up to the parent, as written after ":"

protected:
    ~TreeNode() = default;
};

template <class N>
class TreeNodeRooted : public TreeNode<N> {
public:
    N*& parent() override { return parentNode; }
    N*& child(int i) override { return childNodes[i]; }
    virtual ~TreeNodeRooted() = default;

    N* parentNode = nullptr;
    N* childNodes[2] = {nullptr, nullptr};  // child 0 ("left"), child 1 ("right")
};

// A node of an unrooted tree: link 0 is the parent direction, links 1 and 2
// the children. No part of the program creates such nodes.
template <class N>
class TreeNodeUnrooted : public TreeNode<N> {
public:
    N*& parent() override { return links[0]; }
    N*& child(int i) override { return links[i + 1]; }
    virtual ~TreeNodeUnrooted() = default;

    N* links[3] = {nullptr, nullptr, nullptr};
    uint16_t mappingSlot = 0;
};

// In-order numbers of a species node; a is an ancestor of b (or b itself)
// exactly when a.firstNo <= b.inorderNo <= a.lastNo.
class Order {
public:
    uint32_t inorderNo = 0;
    uint32_t firstNo = 0;  // smallest inorderNo of the subtree
    uint32_t lastNo = 0;   // largest inorderNo of the subtree
};

// Counters shown only by the diagnostic printers.
class GeneDuplication {
public:
    uint32_t dupCount0 = 0, dupCount1 = 0, dupCount2 = 0, dupCount3 = 0;
};

template <class S>
class PrimaryMappingRooted {
public:
    S* primaryMapping = nullptr;  // species node the gene node maps to
};

template <class S>
class PrimaryMappingUnrooted {
public:
    S* primaryMapping[3] = {nullptr, nullptr, nullptr};  // one per direction
};

template <class S>
class SecondaryMapping {
public:
    S* secondaryMapping = nullptr;
};

// Walks over the nodes of a binary tree, for any node type whose child(0) and
// child(1) give the children (null when absent). The depth of an input tree
// follows the text, so the walks keep their own stacks instead of recursing.
#pragma once

#include <vector>

// Calls enter(v) when the walk reaches v, between(v) once child 0's subtree
// is done and leave(v) once child 1's is; leaves get all three calls. Every
// other walk is this one with two of the calls left empty.
template <class N, class Enter, class Between, class Leave>
void walkTree(N* top, Enter&& enter, Between&& between, Leave&& leave)
{
    if (!top) return;
    struct Frame {
        N* node;
        int step;  // 0: not entered, 1: child 0 done, 2: child 1 done
    };
    std::vector<Frame> stack{{top, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        N* node = frame.node;
        const int step = frame.step++;
        if (step == 0) {
            enter(node);
            if (N* child = node->child(0)) stack.push_back({child, 0});
        } else if (step == 1) {
            between(node);
            if (N* child = node->child(1)) stack.push_back({child, 0});
        } else {
            leave(node);
            stack.pop_back();
        }
    }
}

// A node, then child 0's subtree, then child 1's.
template <class N, class Visit>
void forEachPreOrder(N* top, Visit&& visit)
{
    if (!top) return;
    std::vector<N*> stack{top};
    while (!stack.empty()) {
        N* node = stack.back();
        stack.pop_back();
        visit(node);
        if (N* child = node->child(1)) stack.push_back(child);
        if (N* child = node->child(0)) stack.push_back(child);
    }
}

// Child 0's subtree, then child 1's, then the node.
template <class N, class Visit>
void forEachPostOrder(N* top, Visit&& visit)
{
    if (!top) return;
    struct Frame {
        N* node;
        bool expanded;  // its children are on the stack above it, or done
    };
    std::vector<Frame> stack{{top, false}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        N* node = frame.node;
        if (frame.expanded) {
            stack.pop_back();
            visit(node);
            continue;
        }
        frame.expanded = true;
        if (N* child = node->child(1)) stack.push_back({child, false});
        if (N* child = node->child(0)) stack.push_back({child, false});
    }
}

// Child 0's subtree, then the node, then child 1's subtree.
template <class N, class Visit>
void forEachInOrder(N* top, Visit&& visit)
{
    walkTree(top, [](N*) {}, visit, [](N*) {});
}

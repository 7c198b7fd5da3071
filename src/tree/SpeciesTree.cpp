#include "tree/SpeciesTree.h"

#include <vector>

SpeciesTree::SpeciesTree(Input& in) : TreeIO(&in) {}

SpeciesTree::~SpeciesTree()
{
    delete[] inorderPosition;
    delete[] inorderNodeIdx;
    delete[] inorderDepth;
    if (rmq) {
        rm_free(rmq);
        delete rmq;
    }
}

void SpeciesTree::createNode(TempNode& t)
{
    if (!t.name.empty()) {
        t.node = new NamedSpeciesNode(t.name, nullptr);
    } else {
        t.node = new NamedSpeciesNode(std::string("n").append(std::to_string(nextUnnamedNo)), nullptr);
        ++nextUnnamedNo;
    }
}

void SpeciesTree::establishOrderDFS(SpeciesNode* node, int& counter)
{
    // Step 0 enters a node, step 1 follows its child 0, step 2 its child 1.
    struct Frame {
        SpeciesNode* node;
        int step;
    };
    std::vector<Frame> stack{{node, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        SpeciesNode* current = frame.node;
        const int step = frame.step++;
        if (step == 0) {
            current->firstNo = counter;
            if (current->child(0)) stack.push_back({current->child(0), 0});
        } else if (step == 1) {
            if (current->child(0)) ++counter;
            current->inorderNo = counter;
            if (current->child(1)) {
                ++counter;
                stack.push_back({current->child(1), 0});
            }
        } else {
            current->lastNo = counter;
            stack.pop_back();
        }
    }
}

void SpeciesTree::createInorderSequence(SpeciesNode*& node, unsigned int*& idxOut,
                                        unsigned int*& depthOut, int depth)
{
    std::vector<std::pair<SpeciesNode*, int>> pending;
    SpeciesNode* current = node;
    int currentDepth = depth;
    while (current || !pending.empty()) {
        while (current) {
            pending.emplace_back(current, currentDepth);
            current = current->child(0);
            ++currentDepth;
        }
        auto [visited, visitedDepth] = pending.back();
        pending.pop_back();
        *idxOut++ = static_cast<unsigned int>(visited->idx);
        *depthOut++ = static_cast<unsigned int>(visitedDepth);
        current = visited->child(1);
        currentDepth = visitedDepth + 1;
    }
}

void SpeciesTree::buildLCAIndex()
{
    int counter = 0;
    establishOrderDFS(root, counter);
    const unsigned int n = static_cast<unsigned int>(nodes.size());
    for (unsigned int i = 0; i < n; ++i) nodes[i]->idx = static_cast<int>(i);
    if (!inorderPosition || !inorderNodeIdx || !inorderDepth) {
        delete[] inorderPosition;
        delete[] inorderNodeIdx;
        delete[] inorderDepth;
        inorderPosition = new unsigned int[n];
        inorderNodeIdx = new unsigned int[n];
        inorderDepth = new unsigned int[n];
    }
    unsigned int* idxOut = inorderNodeIdx;
    unsigned int* depthOut = inorderDepth;
    createInorderSequence(root, idxOut, depthOut, 0);
    for (unsigned int k = n; k-- > 0;) inorderPosition[inorderNodeIdx[k]] = k;
    if (rmq) {
        rm_free(rmq);
        delete rmq;
    }
    rmq = rm_query_preprocess(inorderDepth, n);
}

SpeciesNode* SpeciesTree::lca(const SpeciesNode* a, const SpeciesNode* b) const
{
    const unsigned int k = rm_query(rmq, inorderPosition[a->idx], inorderPosition[b->idx]);
    return nodes[inorderNodeIdx[k]];
}

// Newick reading and writing for a tree class T = Tree<N,NN>.
//
// Reading runs in two phases: stream2nextNode turns the expression into a
// flat list of TempNode records in order of appearance, and buildTree makes
// the linked tree from it, resolving nodes with more than two children into
// random binary subtrees. Nesting depth follows the input, so both the reader
// and the writers keep their own stacks instead of recursing.
#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/fail.h"
#include "base/random_sequence.h"
#include "cli/settings.h"
#include "io/Input.h"

template <class T>
class TreeIO : public T {
public:
    using N = typename T::Node;
    using NN = typename T::NamedNode;

    struct TempNode {
        int parentIdx;  // -1 for the root
        std::string name;
        double branchLength;
        std::vector<std::string> comments;  // full texts with brackets, in reading order
        N* node;
    };

    class CommentCallBack : public InputCommentCallbackBase {
    public:
        void commentFound(std::string& comment) override { comments.push_back(comment); }
        std::vector<std::string> comments;  // received, not yet attributed to a node
    };

    TreeIO() = default;
    explicit TreeIO(Input* in) : input(in) {}
    virtual ~TreeIO() = default;

    bool stream2tree(Input& in);
    void stream2nextNode(char& ch, const int& parentIdx);
    void buildTree();

    virtual void namednode2newick(std::ostream& os, NN& node);
    virtual void node2newick(std::ostream& os, N& node);
    virtual void createNode(TempNode& t);

    void subtree2newickDFS(std::ostream& os, N*& node) { writeNewick(os, node, false); }
    void genesubtree2newickDFS(std::ostream& os, N*& node) { writeNewick(os, node, true); }

    CommentCallBack commentCallback;
    Input* input = nullptr;
    std::vector<TempNode> tempNodes;

private:
    [[noreturn]] void unexpectedEnd() { fail("unexpected end in the tree expression " + input->getPos()); }
    void nextOrFail(char& ch)
    {
        if (!input->nextAnyChar(ch)) unexpectedEnd();
    }
    int openRecord(int parentIdx);
    void closeRecord(int me, char& ch);
    void writeLabel(std::ostream& os, N* node);
    void writeNewick(std::ostream& os, N* node, bool numberInnerNodes);
};

template <class T>
bool TreeIO<T>::stream2tree(Input& in)
{
    input = &in;
    char ch;
    if (!in.nextAnyChar(ch)) return false;
    if (ch != '(') fail("problem in the tree expression " + in.getPos());
    commentCallback.comments.clear();
    in.callback = &commentCallback;
    stream2nextNode(ch, -1);
    in.callback = nullptr;
    if (ch != ';') fail("missing ';' in tree expression " + in.getPos());
    buildTree();
    tempNodes.clear();
    return true;
}

template <class T>
int TreeIO<T>::openRecord(int parentIdx)
{
    tempNodes.push_back(TempNode{parentIdx, "", 0, {}, nullptr});
    std::swap(tempNodes.back().comments, commentCallback.comments);
    return static_cast<int>(tempNodes.size()) - 1;
}

// The tail of a node: an optional ":" and number, then the comments read so far.
template <class T>
void TreeIO<T>::closeRecord(int me, char& ch)
{
    if (ch == ':') {
        tempNodes[me].branchLength = input->readNumber();
        nextOrFail(ch);
    }
    std::vector<std::string>& waiting = commentCallback.comments;
    std::vector<std::string>& own = tempNodes[me].comments;
    own.insert(own.end(), waiting.begin(), waiting.end());
    waiting.clear();
}

template <class T>
void TreeIO<T>::stream2nextNode(char& ch, const int& parentIdx)
{
    // One frame per open "(": the record and the number of children begun.
    struct Frame {
        int me;
        int children;
    };
    std::vector<Frame> open;
    int parent = parentIdx;
    while (true) {
        // Enter a node whose first character is in ch.
        const int me = openRecord(parent);
        if (ch == '(') {
            open.push_back({me, 0});
        } else {
            input->pushBack(ch);
            tempNodes[me].name = input->getName();
            nextOrFail(ch);
            closeRecord(me, ch);
        }
        // Continue the innermost open node: begin its next child or close it.
        while (true) {
            if (open.empty()) return;
            Frame& frame = open.back();
            const bool firstChild = frame.children == 0;
            if (firstChild || ch == ',') {
                if (++frame.children > 2) warn("multifurcation detected at " + input->getLastPos());
                nextOrFail(ch);
                parent = frame.me;
                break;
            }
            const int closing = frame.me;
            open.pop_back();
            if (ch != ')') fail("missing ')' in input tree expression " + input->getLastPos());
            nextOrFail(ch);
            if (ch != ')' && ch != ',' && ch != ':') {
                input->pushBack(ch);
                tempNodes[closing].name = input->getName();
                nextOrFail(ch);
            }
            closeRecord(closing, ch);
        }
    }
}

template <class T>
void TreeIO<T>::buildTree()
{
    const int n = static_cast<int>(tempNodes.size());
    // Children of every record in index order, as one flat array with the
    // start of each record's run (most records have two children or none).
    std::vector<int> start(n + 1, 0), children(n);
    for (int i = 0; i < n; ++i)
        if (tempNodes[i].parentIdx != -1) ++start[tempNodes[i].parentIdx + 1];
    for (int i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<int> filled(start.begin(), start.end() - 1);
    for (int i = 0; i < n; ++i)
        if (tempNodes[i].parentIdx != -1) children[filled[tempNodes[i].parentIdx]++] = i;

    RandomSequence& random = runRandom();
    for (int i = 0; i < n; ++i) {
        if (start[i + 1] - start[i] < 3) continue;
        std::vector<int> list(children.begin() + start[i], children.begin() + start[i + 1]);
        while (list.size() >= 3) {
            const int k = static_cast<int>(tempNodes.size());
            tempNodes.push_back(TempNode{i, "", 0, {}, nullptr});
            for (int draw = 0; draw < 2; ++draw) {
                const long long r = random.next();
                const long long m = static_cast<long long>(list.size());
                const size_t p = static_cast<size_t>(r * m / 32768);
                tempNodes[list[p]].parentIdx = k;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
            }
            list.push_back(k);
        }
    }

    this->nodes.reserve(this->nodes.size() + tempNodes.size());
    for (TempNode& record : tempNodes) {
        createNode(record);
        record.node->branchLength = record.branchLength;
        this->nodes.push_back(record.node);
    }
    for (size_t j = 0; j < tempNodes.size(); ++j) {
        N* node = tempNodes[j].node;
        const int parentIdx = tempNodes[j].parentIdx;
        if (parentIdx == -1) {
            this->root = node;
            node->parent() = nullptr;
            continue;
        }
        N* parentNode = tempNodes[parentIdx].node;
        node->parent() = parentNode;
        if (!parentNode->child(0)) {
            parentNode->child(0) = node;
        } else if (!parentNode->child(1)) {
            parentNode->child(1) = node;
        } else {
            std::cout << "  node:" << j << " parent:" << parentIdx << '\n';
            fail("buildTree: cannot connect more than 2 children to one parent");
        }
    }
    for (TempNode& record : tempNodes)
        if (record.node->isLeaf()) this->leaves.push_back(dynamic_cast<NN*>(record.node));
}

template <class T>
void TreeIO<T>::createNode(TempNode& t)
{
    if (t.name.empty())
        t.node = new N();
    else
        t.node = new NN(t.name);
}

template <class T>
void TreeIO<T>::namednode2newick(std::ostream& os, NN& node)
{
    const std::string& name = node.name();
    if (name.find_first_not_of(legalChars4Name) == std::string::npos)
        os << name;
    else
        os << '\'' << name << '\'';
}

template <class T>
void TreeIO<T>::node2newick(std::ostream&, N&)
{
}

template <class T>
void TreeIO<T>::writeLabel(std::ostream& os, N* node)
{
    if (typeid(*node) == typeid(NN))
        namednode2newick(os, static_cast<NN&>(*node));
    else
        node2newick(os, *node);
}

template <class T>
void TreeIO<T>::writeNewick(std::ostream& os, N* node, bool numberInnerNodes)
{
    if (!node) return;
    // Each frame is a node whose children still have to be written; step 0
    // writes child 0, step 1 child 1, step 2 closes the node.
    struct Frame {
        N* node;
        int step;
    };
    std::vector<Frame> stack;
    auto enter = [&](N* current) {
        if (current->child(0) || current->child(1)) {
            os << '(';
            stack.push_back({current, 0});
        } else {
            writeLabel(os, current);
        }
    };
    enter(node);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        N* current = frame.node;
        const int step = frame.step++;
        if (step == 0) {
            if (current->child(0)) enter(current->child(0));
        } else if (step == 1) {
            if (current->child(1)) {
                os << ',';
                enter(current->child(1));
            }
        } else {
            stack.pop_back();
            os << ')';
            if (numberInnerNodes) os << 'm' << current->idx + 1;
            writeLabel(os, current);
        }
    }
}

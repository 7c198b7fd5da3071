// Trees from Newick text and back, so that a test case is one line of text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tree/GeneTreeRooted.h"
#include "tree/SpeciesTree.h"

// Reads the one tree of text into tree with stream2tree. The reader lives
// only for the call, so the tree's input pointer is cleared afterwards.
template <class T>
void readInto(T& tree, const std::string& text)
{
    std::istringstream stream(text);
    Input in(stream);
    if (!tree.stream2tree(in)) ADD_FAILURE() << "no tree in: " << text;
    tree.input = nullptr;
}

inline std::unique_ptr<GeneTreeRooted> geneTree(const std::string& text)
{
    auto tree = std::make_unique<GeneTreeRooted>();
    readInto(*tree, text);
    return tree;
}

// Reads a species tree the way the input file reader does: the first "(" is
// taken before stream2nextNode, and the text after ";" is left unread.
inline std::unique_ptr<SpeciesTree> speciesTree(const std::string& text)
{
    std::istringstream stream(text);
    Input in(stream);
    auto tree = std::make_unique<SpeciesTree>(in);
    char ch = 0;
    EXPECT_TRUE(in.nextAnyChar(ch) && ch == '(') << text;
    tree->commentCallback.comments.clear();
    in.callback = &tree->commentCallback;
    tree->stream2nextNode(ch, -1);
    in.callback = nullptr;
    EXPECT_EQ(ch, ';') << text;
    tree->buildTree();
    tree->tempNodes.clear();
    tree->input = nullptr;
    return tree;
}

// Names and topology only, as the species tree is printed.
template <class T>
std::string plainNewick(T& tree)
{
    std::ostringstream out;
    tree.subtree2newickDFS(out, tree.root);
    return out.str();
}

// The gene-tree form with "m" numbers, after numbering the nodes by their
// position in nodes as the reconciliation run does.
inline std::string numberedNewick(GeneTreeRooted& tree)
{
    for (size_t i = 0; i < tree.nodes.size(); ++i) tree.nodes[i]->idx = static_cast<int>(i);
    std::ostringstream out;
    tree.genesubtree2newickDFS(out, tree.root);
    return out.str();
}

// The first node in nodes order that carries name; null when there is none.
template <class T>
typename T::Node* nodeNamed(T& tree, const std::string& name)
{
    for (auto* node : tree.nodes)
        if (nodeName(node) == name) return node;
    return nullptr;
}

inline std::string parenthesized(const std::string& text)
{
    std::string result(1, '(');
    result += text;
    result += ')';
    return result;
}

// A random tree over the leaves t0..t(n-1), n >= 2: subtrees are joined two
// at a time, picked at random, until one is left. Before each join, the last
// subtree is put below a node with a single child with the given chance.
inline std::string randomNewick(std::mt19937& random, int leaves, double singleChildChance = 0)
{
    std::vector<std::string> parts;
    for (int i = 0; i < leaves; ++i) parts.push_back(std::string(1, 't').append(std::to_string(i)));
    std::bernoulli_distribution singleChild(singleChildChance);
    while (parts.size() > 1) {
        if (singleChild(random)) parts.back() = parenthesized(parts.back());
        std::uniform_int_distribution<size_t> pick(0, parts.size() - 1);
        const size_t a = pick(random);
        std::string left = parts[a];
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(a));
        std::uniform_int_distribution<size_t> pickOther(0, parts.size() - 1);
        const size_t b = pickOther(random);
        parts[b] = parenthesized(left + "," + parts[b]);
    }
    return parts[0] + ";";
}

// Trees from Newick text and back, so that a test case is one line of text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/RandomSequence.h"
#include "io/Input.h"
#include "io/NewickReader.h"
#include "io/ParsedTree.h"
#include "tree/GeneTree.h"
#include "tree/SpeciesTree.h"

// The sequence the tests' trees draw from for multifurcations; a test seeds
// it where the draws matter.
inline RandomSequence& testRandom()
{
    static RandomSequence sequence;
    return sequence;
}

// The one tree of text as the Newick reader gives it, multifurcations
// resolved with testRandom(); the text after ";" is left unread.
inline ParsedTree parsedTree(const std::string& text)
{
    std::istringstream stream(text);
    Input in(stream);
    NewickReader reader(in, testRandom());
    ParsedTree tree;
    if (!reader.read(tree)) ADD_FAILURE() << "no tree in: " << text;
    return tree;
}

inline std::unique_ptr<GeneTree> geneTree(const std::string& text)
{
    return std::make_unique<GeneTree>(parsedTree(text));
}

inline std::unique_ptr<SpeciesTree> speciesTree(const std::string& text)
{
    return std::make_unique<SpeciesTree>(parsedTree(text));
}

// Names and topology only, as the species tree is printed.
template <class T>
std::string plainNewick(const T& tree)
{
    std::ostringstream out;
    tree.writeNamedNewick(out, tree.root);
    return out.str();
}

// The gene-tree form with "m" numbers, after numbering the nodes by their
// position in nodes as the reconciliation run does.
inline std::string numberedNewick(GeneTree& tree)
{
    for (size_t i = 0; i < tree.nodes.size(); ++i) tree.nodes[i]->idx = static_cast<int>(i);
    std::ostringstream out;
    tree.writeReportNewick(out, tree.root);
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

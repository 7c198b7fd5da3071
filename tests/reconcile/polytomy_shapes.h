// Gene trees with polytomies for the tests, and every binary resolution of
// one, so that what the engine finds over all of them at once can be
// checked against each reconciled alone.
#pragma once

#include <random>
#include <set>
#include <string>
#include <vector>

#include "reconcile/dtl_model.h"

// A gene tree with polytomies: a leaf's name, or children.
struct Shape {
    std::string leaf;
    std::vector<Shape> children;
};

// Newick text without the ";".
std::string textOf(const Shape& shape);

// Every rooted binary tree that resolves the shape's polytomies, each once.
std::vector<Shape> resolutionsOf(const Shape& shape);

// Gene leaves named after species leaves drawn at random, numbered so that
// names are unique: "A_1", "C_2", ...
struct GeneLeaves {
    explicit GeneLeaves(const ModelTree& species);
    Shape next(std::mt19937& rng);

    std::vector<std::string> speciesLeaves;
    int number = 0;
};

// A tree of `children` subtrees at the root, each a leaf, a pair or, once,
// a polytomy of three; leaves name species of species at random, numbered
// so that names are unique.
Shape randomPolytomies(std::mt19937& rng, int children, const ModelTree& species);

// A random rooted binary tree over the leaves: two subtrees drawn at random
// are joined until one is left.
Shape randomBinaryTree(std::mt19937& rng, const std::vector<std::string>& leaves);

using LeafSet = std::set<std::string>;

// Adds the clades of a binary tree over all: every subtree; unrooted, also
// the other side of every edge.
void addCladesOf(const Shape& tree, const LeafSet& all, bool unrooted, std::set<LeafSet>& clades);

// Every rooted binary tree over all whose clades are all in clades, each once.
std::vector<Shape> binaryTreesOfClades(const LeafSet& all, const std::set<LeafSet>& clades);

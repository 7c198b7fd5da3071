/*
 * Builds random gene trees and lists binary trees in two ways: as the resolutions of one shape,
 * and as the trees whose clades all come from a given set. Both listings split a group in two,
 * recurse into each side and pair every left result with every right one. addCladesOf fills the
 * set that binaryTreesOfClades then reads. The random builders draw from the caller's generator,
 * so its state on entry decides the result.
 */
#include "reconcile/polytomy_shapes.h"

#include <algorithm>
#include <iterator>
#include <map>

std::string textOf(const Shape& shape)
{
    if (shape.children.empty()) return shape.leaf;
    std::string text;
    for (const Shape& child : shape.children) {
        // The text is empty only before the first child, so that one gets the bracket and later
        // ones a comma: (A_1,B_2).
        text.push_back(text.empty() ? '(' : ',');
        text.append(textOf(child));
    }
    text.push_back(')');
    return text;
}

namespace {

// Every rooted binary tree over the subtrees, each given by its own resolutions.
std::vector<Shape> binaryTreesOver(const std::vector<std::vector<Shape>>& parts)
{
    if (parts.size() == 1) return parts[0];
    std::vector<Shape> trees;
    // Bit i of left sends part i to the left side: for k = 3 the masks 1, 3 and 5 give the splits
    // 0|12, 01|2 and 02|1. The full mask would leave the right side empty. The shift needs k below
    // 32.
    const unsigned k = static_cast<unsigned>(parts.size());
    // The part holding the first subtree goes left, so each tree comes once.
    for (unsigned left = 1; left < (1u << k) - 1; left += 2) {
        std::vector<std::vector<Shape>> a, b;
        for (unsigned i = 0; i < k; ++i) ((left >> i) & 1 ? a : b).push_back(parts[i]);
        for (const Shape& l : binaryTreesOver(a))
            for (const Shape& r : binaryTreesOver(b)) trees.push_back(Shape{"", {l, r}});
    }
    return trees;
}

}  // namespace

std::vector<Shape> resolutionsOf(const Shape& shape)
{
    if (shape.children.empty()) return {shape};
    std::vector<std::vector<Shape>> parts;
    // Counts multiply: four leaves under one node give 15 trees, and 45 if one of the four is
    // itself a polytomy of three.
    for (const Shape& child : shape.children) parts.push_back(resolutionsOf(child));
    return binaryTreesOver(parts);
}

GeneLeaves::GeneLeaves(const ModelTree& species)
{
    for (int v = 0; v < species.size(); ++v)
        if (species.isLeaf(v)) speciesLeaves.push_back(species.names[v]);
}

Shape GeneLeaves::next(std::mt19937& rng)
{
    // Needs at least one species leaf, as the draw is taken modulo their count.
    return Shape{speciesLeaves[rng() % speciesLeaves.size()] + "_" + std::to_string(++number), {}};
}

Shape randomPolytomies(std::mt19937& rng, int children, const ModelTree& species)
{
    GeneLeaves names(species);
    auto leaf = [&] { return names.next(rng); };
    Shape root;
    // Starting as true rules out a polytomy of three, so five children have 105 resolutions at
    // most.
    bool nested = children > 4;
    for (int i = 0; i < children; ++i) {
        const unsigned kind = rng() % 3;
        if (kind == 0) root.children.push_back(leaf());
        else if (kind == 1 || nested) root.children.push_back(Shape{"", {leaf(), leaf()}});
        else {
            root.children.push_back(Shape{"", {leaf(), leaf(), leaf()}});
            nested = true;
        }
    }
    return root;
}


Shape randomBinaryTree(std::mt19937& rng, const std::vector<std::string>& leaves)
{
    std::vector<Shape> parts;
    for (const std::string& leaf : leaves) parts.push_back(Shape{leaf, {}});
    while (parts.size() > 1) {
        // The drawn subtree goes to the back to be popped, and the second draw is from what
        // remains, so no subtree is joined to itself.
        std::swap(parts[rng() % parts.size()], parts.back());
        Shape left = std::move(parts.back());
        parts.pop_back();
        Shape& right = parts[rng() % parts.size()];
        right = Shape{"", {std::move(left), std::move(right)}};
    }
    return parts[0];
}

namespace {

LeafSet leavesOf(const Shape& tree)
{
    if (tree.children.empty()) return {tree.leaf};
    LeafSet leaves;
    for (const Shape& child : tree.children) leaves.merge(leavesOf(child));
    return leaves;
}

LeafSet without(const LeafSet& all, const LeafSet& part)
{
    LeafSet rest;
    std::set_difference(all.begin(), all.end(), part.begin(), part.end(), std::inserter(rest, rest.end()));
    return rest;
}

std::vector<Shape> treesOver(const LeafSet& clade, const std::set<LeafSet>& clades, std::map<LeafSet, std::vector<Shape>>& known)
{
    if (clade.size() == 1) return {Shape{*clade.begin(), {}}};
    if (auto found = known.find(clade); found != known.end()) return found->second;
    std::vector<Shape> trees;
    for (const LeafSet& part : clades) {
        // The part with the clade's first leaf goes left, so that each tree comes once.
        if (part.size() >= clade.size() || !part.count(*clade.begin()) ||
            !std::includes(clade.begin(), clade.end(), part.begin(), part.end()))
            continue;
        const LeafSet rest = without(clade, part);
        // Both sides must be clades of the set: splitting ab off abc needs c in it too.
        if (!clades.count(rest)) continue;
        for (const Shape& l : treesOver(part, clades, known))
            for (const Shape& r : treesOver(rest, clades, known)) trees.push_back(Shape{"", {l, r}});
    }
    // An empty result is stored as well, so a clade that cannot be split is searched once.
    return known[clade] = trees;
}

}  // namespace

void addCladesOf(const Shape& tree, const LeafSet& all, bool unrooted, std::set<LeafSet>& clades)
{
    const LeafSet below = leavesOf(tree);
    clades.insert(below);
    // Over a, b, c and d the pair ab also adds cd. At the root the other side would be empty,
    // hence the size test.
    if (unrooted && below.size() < all.size()) clades.insert(without(all, below));
    for (const Shape& child : tree.children) addCladesOf(child, all, unrooted, clades);
}

std::vector<Shape> binaryTreesOfClades(const LeafSet& all, const std::set<LeafSet>& clades)
{
    // Results hold for one set of clades only, so each call starts afresh.
    std::map<LeafSet, std::vector<Shape>> known;
    return treesOver(all, clades, known);
}

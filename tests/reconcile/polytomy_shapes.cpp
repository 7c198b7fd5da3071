#include "reconcile/polytomy_shapes.h"

std::string textOf(const Shape& shape)
{
    if (shape.children.empty()) return shape.leaf;
    std::string text;
    for (const Shape& child : shape.children) {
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
    return Shape{speciesLeaves[rng() % speciesLeaves.size()] + "_" + std::to_string(++number), {}};
}

Shape randomPolytomies(std::mt19937& rng, int children, const ModelTree& species)
{
    GeneLeaves names(species);
    auto leaf = [&] { return names.next(rng); };
    Shape root;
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


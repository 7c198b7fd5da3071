/*
 * Builds random species trees with a chosen pattern of branch lengths, and the table of named
 * patterns to run through. The shape is drawn first, then names are set, then lengths in one pass
 * from parent to child, all from the caller's generator, so the same generator state gives the
 * same tree.
 */
#include "recipients/recipient_trees.h"

#include <ostream>

const LengthCase kLengthCases[7] = {
    {"NoLengths", Lengths::None},         {"DistinctLengths", Lengths::Distinct},
    {"Ultrametric", Lengths::Ultrametric}, {"SmallSet", Lengths::SmallSet},
    {"WithZeros", Lengths::WithZeros},     {"WithNegatives", Lengths::WithNegatives},
    {"AllZero", Lengths::AllZero},
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

ModelTree randomTimedSpeciesTree(std::mt19937& rng, int leaves, Lengths lengths)
{
    ModelTree tree = randomShape(rng, leaves);
    int leafNo = 0, innerNo = 0;
    for (int v = 0; v < tree.size(); ++v)
        tree.names[v] = (tree.isLeaf(v) ? std::string("L").append(std::to_string(leafNo++)) : std::string("I").append(std::to_string(innerNo++)));
    tree.withLengths = lengths != Lengths::None;
    auto pick = [&](std::initializer_list<double> values) {
        const size_t i = std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng);
        return *(values.begin() + i);
    };
    // Times in eighths for the ultrametric case, so that they print exactly;
    // the parent's time is known first because the nodes are in pre-order.
    constexpr int end = 8 * 64;
    std::vector<int> time(tree.size(), 0);
    for (int v = 0; v < tree.size(); ++v) {
        const int above = tree.parent[v] < 0 ? 0 : time[tree.parent[v]];
        switch (lengths) {
        case Lengths::None: break;
        // Multiples of 1/64, from 0.015625 to 62.5, are exact in binary.
        case Lengths::Distinct: tree.length[v] = std::uniform_int_distribution<int>(1, 4000)(rng) / 64.0; break;
        case Lengths::Ultrametric:
            if (tree.isLeaf(v)) time[v] = end;
            else if (end - above < 2) time[v] = above;
            else time[v] = std::uniform_int_distribution<int>(above + 1, above + (end - above) / 2)(rng);
            tree.length[v] = (time[v] - above) / 8.0;
            break;
        case Lengths::SmallSet: tree.length[v] = pick({1, 2}); break;
        // The repeated 0 makes half of the draws zero.
        case Lengths::WithZeros: tree.length[v] = pick({0, 0, 1, 2}); break;
        case Lengths::WithNegatives: tree.length[v] = pick({-2, -1, -0.5, 0, 0.5, 1, 2}); break;
        case Lengths::AllZero: tree.length[v] = 0; break;
        }
    }
    return tree;
}

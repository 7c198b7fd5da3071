#include "tree/GeneSample.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "base/Failure.h"
#include "base/traversal.h"
#include "tree/polytomies.h"

namespace {

using Bits = std::vector<uint64_t>;  // a set of leaves: leaf i of the first tree the bit i

struct BitsHash {
    size_t operator()(const Bits& bits) const
    {
        uint64_t h = 14695981039346656037ull;
        for (uint64_t word : bits) h = (h ^ word) * 1099511628211ull + (h >> 29);
        return static_cast<size_t>(h);
    }
};

class SampleBuilder {
public:
    SampleBuilder(GeneTree& first, bool polytomyUnions, const std::function<std::string(size_t)>& treeName)
        : first(first), polytomyUnions(polytomyUnions), treeName(treeName), words((first.leaves.size() + 63) / 64)
    {
        for (size_t i = 0; i < first.leaves.size(); ++i)
            if (!leafOfName.emplace(first.leaves[i]->name(), i).second)
                fail(treeName(0) + " has two leaves named \"" + first.leaves[i]->name() +
                     "\": the trees of a sample need distinct leaf names");
    }

    void add(GeneTree& tree, size_t k)
    {
        if (tree.rooted != first.rooted)
            fail(treeName(k) + " is " + (tree.rooted ? "rooted" : "unrooted") + " and " + treeName(0) + " " +
                 (first.rooted ? "rooted" : "unrooted") + ": the trees of a sample are rooted alike");
        const bool isFirst = &tree == &first;
        std::unordered_map<const GeneNode*, Bits> down;
        std::vector<bool> seen(first.leaves.size(), false);
        forEachPostOrder(tree.root, [&](GeneNode* node) {
            if (polytomyUnions && node->resolving) return;
            if (node->isLeaf()) {
                down[node] = leafBits(k, node, seen);
                const int c = cladeOf(down[node]);
                if (isFirst) cladeNodes[static_cast<size_t>(c)] = node;
                return;
            }
            std::vector<Bits> sides;
            for (GeneNode* child : childrenOf(node)) sides.push_back(down.at(child));
            if (sides.size() < 2) fail(treeName(k) + " has a node of one child");
            Bits below(words, 0);
            for (const Bits& side : sides)
                for (size_t w = 0; w < words; ++w) below[w] |= side[w];
            addNode(tree, node, sides, below);
            if (isFirst) cladeNodes[static_cast<size_t>(cladeOf(below))] = node;
            down[node] = std::move(below);
        });
        Bits whole(words);
        for (size_t w = 0; w < words; ++w) whole[w] = wholeWord(w);
        cladeOf(whole);
        if (tree.leaves.size() != first.leaves.size())
            for (size_t i = 0; i < seen.size(); ++i)
                if (!seen[i])
                    fail(treeName(k) + " has other leaves than " + treeName(0) + ": it has no leaf \"" +
                         first.leaves[i]->name() + "\"");
        if (isFirst) firstClades = cladeBits.size();
    }

    std::unique_ptr<GeneSample> finish(size_t trees)
    {
        auto sample = std::make_unique<GeneSample>();
        sample->trees = trees;
        sample->asFirstTree = cladeBits.size() == firstClades;
        // A clade's splits are into smaller clades: by size, each comes after them.
        std::vector<int> order(cladeBits.size());
        for (size_t c = 0; c < order.size(); ++c) order[c] = static_cast<int>(c);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] < sizes[b]; });
        std::vector<int> position(order.size());
        for (size_t i = 0; i < order.size(); ++i) position[static_cast<size_t>(order[i])] = static_cast<int>(i);
        std::vector<std::vector<int>> cladesWithLeaf(first.leaves.size());
        for (int c : order)
            for (size_t leaf = 0; leaf < first.leaves.size(); ++leaf)
                if (cladeBits[static_cast<size_t>(c)][leaf / 64] >> (leaf % 64) & 1) cladesWithLeaf[leaf].push_back(c);
        for (int c : order) {
            const std::vector<std::array<int, 2>> own = splitsOf(c, cladesWithLeaf);
            sample->clades.push_back({cladeNodes[static_cast<size_t>(c)], static_cast<int>(sample->splits.size()),
                                      static_cast<int>(own.size())});
            for (const auto& [a, b] : own)
                sample->splits.push_back({position[static_cast<size_t>(a)], position[static_cast<size_t>(b)]});
        }
        sample->clades.back().node = first.root;
        return sample;
    }

private:
    Bits leafBits(size_t k, GeneNode* leaf, std::vector<bool>& seen)
    {
        const auto found = leafOfName.find(leaf->name());
        if (found == leafOfName.end())
            fail(treeName(k) + " has other leaves than " + treeName(0) + ": \"" + leaf->name() +
                 "\" is not a leaf of " + treeName(0));
        if (seen[found->second])
            fail(treeName(k) + " has two leaves named \"" + leaf->name() +
                 "\": the trees of a sample need distinct leaf names");
        seen[found->second] = true;
        Bits bits(words, 0);
        bits[found->second / 64] |= uint64_t(1) << (found->second % 64);
        return bits;
    }

    std::vector<GeneNode*> childrenOf(GeneNode* node) const
    {
        if (polytomyUnions) return polytomyAt(node).children;
        std::vector<GeneNode*> children;
        for (int side = 0; side < 2; ++side)
            if (node->child(side)) children.push_back(node->child(side));
        return children;
    }

    // The clades a node of tree adds, its children's clades sides and below
    // its own: every union of two or more of them; unrooted, every union of
    // two or more of its neighbours' sides but all of them.
    void addNode(const GeneTree& tree, const GeneNode* node, std::vector<Bits>& sides, const Bits& below)
    {
        if (tree.rooted || (node == tree.root && sides.size() == 2)) {
            addUnions(sides, sides.size());
            return;
        }
        if (node != tree.root) {
            Bits above(words, 0);
            for (size_t w = 0; w < words; ++w) above[w] = ~below[w] & wholeWord(w);
            sides.push_back(std::move(above));
        }
        addUnions(sides, sides.size() - 1);
    }

    uint64_t wholeWord(size_t w) const
    {
        const size_t n = first.leaves.size();
        if (w + 1 < words || n % 64 == 0) return ~uint64_t(0);
        return (uint64_t(1) << (n % 64)) - 1;
    }

    // Every union of two to largest sides is a clade.
    void addUnions(const std::vector<Bits>& sides, size_t largest)
    {
        const unsigned d = static_cast<unsigned>(sides.size());
        std::vector<Bits> unionOf(size_t(1) << d);
        unionOf[0].assign(words, 0);
        for (unsigned members = 1; members < (1u << d); ++members) {
            unionOf[members] = unionOf[members & (members - 1)];
            const Bits& side = sides[static_cast<size_t>(std::countr_zero(members))];
            for (size_t w = 0; w < words; ++w) unionOf[members][w] |= side[w];
            const unsigned count = static_cast<unsigned>(std::popcount(members));
            if (count >= 2 && count <= largest) cladeOf(unionOf[members]);
        }
    }

    int cladeOf(const Bits& bits)
    {
        const auto [found, added] = bitsOfClade.emplace(bits, static_cast<int>(cladeBits.size()));
        if (added) {
            int size = 0;
            for (uint64_t word : bits) size += std::popcount(word);
            sizes.push_back(size);
            cladeBits.push_back(bits);
            cladeNodes.push_back(nullptr);
        }
        return found->second;
    }

    // Every way of cutting clade c in two clades, the part with its first leaf first.
    std::vector<std::array<int, 2>> splitsOf(int c, const std::vector<std::vector<int>>& cladesWithLeaf) const
    {
        const Bits& whole = cladeBits[static_cast<size_t>(c)];
        size_t firstLeaf = 0;
        while (!(whole[firstLeaf / 64] >> (firstLeaf % 64) & 1)) ++firstLeaf;
        std::vector<std::array<int, 2>> splits;
        Bits rest(words);
        for (int a : cladesWithLeaf[firstLeaf]) {
            if (sizes[static_cast<size_t>(a)] >= sizes[static_cast<size_t>(c)]) continue;
            const Bits& part = cladeBits[static_cast<size_t>(a)];
            bool inside = true;
            for (size_t w = 0; w < words && inside; ++w) {
                inside = (part[w] & ~whole[w]) == 0;
                rest[w] = whole[w] & ~part[w];
            }
            if (!inside) continue;
            const auto other = bitsOfClade.find(rest);
            if (other != bitsOfClade.end()) splits.push_back({a, other->second});
        }
        return splits;
    }

    GeneTree& first;
    const bool polytomyUnions;
    const std::function<std::string(size_t)>& treeName;
    const size_t words;
    std::unordered_map<std::string, size_t> leafOfName;
    std::unordered_map<Bits, int, BitsHash> bitsOfClade;
    std::vector<Bits> cladeBits;  // by number, in the order they occur
    std::vector<int> sizes;        // their numbers of leaves
    std::vector<GeneNode*> cladeNodes;
    size_t firstClades = 0;
};

}  // namespace

std::unique_ptr<GeneSample> sampleOf(GeneTree& first, const std::vector<std::unique_ptr<GeneTree>>& others,
                                     bool polytomyUnions, const std::function<std::string(size_t)>& treeName)
{
    SampleBuilder builder(first, polytomyUnions, treeName);
    builder.add(first, 0);
    for (size_t k = 0; k < others.size(); ++k) builder.add(*others[k], k + 1);
    return builder.finish(others.size() + 1);
}

#include "tree/GeneSample.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>

#include "base/Failure.h"
#include "base/traversal.h"
#include "tree/polytomies.h"

namespace {

// Sets of leaves as bits, leaf i of the first tree the bit i, each set
// `words` words long. Every clade's set lies in one block, and an open
// table finds a clade by its set.
class SampleBuilder {
public:
    SampleBuilder(GeneTree& first, bool polytomyUnions, const std::function<std::string(size_t)>& treeName)
        : first(first), polytomyUnions(polytomyUnions), treeName(treeName),
          words((first.leaves.size() + 63) / 64), whole(words), scratch(words)
    {
        for (size_t i = 0; i < first.leaves.size(); ++i)
            if (!leafOfName.emplace(first.leaves[i]->name(), i).second) twoLeavesNamed(0, first.leaves[i]->name());
        for (size_t w = 0; w < words; ++w) whole[w] = wholeWord(w);
        slots.assign(1024, -1);
    }

    void add(GeneTree& tree, size_t k)
    {
        if (tree.rooted != first.rooted)
            fail(treeName(k) + " is " + (tree.rooted ? "rooted" : "unrooted") + " and " + treeName(0) + " " +
                 (first.rooted ? "rooted" : "unrooted") + ": the trees of a sample are rooted alike");
        const bool isFirst = &tree == &first;
        // A tree's nodes lie in one block: a node's place in it indexes its set.
        GeneNode* const base = tree.nodes.front();
        down.assign(tree.nodes.size() * words, 0);
        auto downOf = [&](const GeneNode* node) { return &down[static_cast<size_t>(node - base) * words]; };
        std::vector<bool> seen(first.leaves.size(), false);
        forEachPostOrder(tree.root, [&](GeneNode* node) {
            if (polytomyUnions && node->resolving) return;
            uint64_t* below = downOf(node);
            if (node->isLeaf()) {
                const size_t leaf = leafIndex(k, node, seen);
                below[leaf / 64] |= uint64_t(1) << (leaf % 64);
                const int c = cladeOf(below);
                if (isFirst) cladeNodes[static_cast<size_t>(c)] = node;
                return;
            }
            sides.clear();
            if (polytomyUnions) {
                for (GeneNode* child : polytomyAt(node).children) sides.push_back(downOf(child));
            } else {
                for (int side = 0; side < 2; ++side)
                    if (node->child(side)) sides.push_back(downOf(node->child(side)));
            }
            if (sides.size() < 2) fail(treeName(k) + " has a node of one child");
            for (const uint64_t* side : sides)
                for (size_t w = 0; w < words; ++w) below[w] |= side[w];
            addNode(tree, node, sides, below);
            if (isFirst) cladeNodes[static_cast<size_t>(cladeOf(below))] = node;
        });
        cladeOf(whole.data());
        if (tree.leaves.size() != first.leaves.size())
            for (size_t i = 0; i < seen.size(); ++i)
                if (!seen[i])
                    fail(treeName(k) + " has other leaves than " + treeName(0) + ": it has no leaf \"" +
                         first.leaves[i]->name() + "\"");
        if (isFirst) firstClades = sizes.size();
    }

    std::unique_ptr<GeneSample> finish(size_t trees)
    {
        auto sample = std::make_unique<GeneSample>();
        sample->trees = trees;
        sample->asFirstTree = sizes.size() == firstClades;
        // A clade's splits are into smaller clades: by size, each comes after them.
        std::vector<int> order(sizes.size());
        for (size_t c = 0; c < order.size(); ++c) order[c] = static_cast<int>(c);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] < sizes[b]; });
        std::vector<int> position(order.size());
        for (size_t i = 0; i < order.size(); ++i) position[static_cast<size_t>(order[i])] = static_cast<int>(i);
        std::vector<std::vector<int>> cladesWithLeaf(first.leaves.size());
        for (int c : order)
            for (size_t w = 0; w < words; ++w)
                for (uint64_t bits = bitsOf(c)[w]; bits; bits &= bits - 1)
                    cladesWithLeaf[w * 64 + static_cast<size_t>(std::countr_zero(bits))].push_back(c);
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
    [[noreturn]] void twoLeavesNamed(size_t k, const std::string& name) const
    {
        fail(treeName(k) + " has two leaves named \"" + name + "\": the trees of a sample need distinct leaf names");
    }

    size_t leafIndex(size_t k, const GeneNode* leaf, std::vector<bool>& seen) const
    {
        const auto found = leafOfName.find(leaf->name());
        if (found == leafOfName.end())
            fail(treeName(k) + " has other leaves than " + treeName(0) + ": \"" + leaf->name() +
                 "\" is not a leaf of " + treeName(0));
        if (seen[found->second]) twoLeavesNamed(k, leaf->name());
        seen[found->second] = true;
        return found->second;
    }

    // The clades a node of tree adds, its children's sets sides and below
    // its own: every union of two or more of them; unrooted, every union of
    // two or more of its neighbours' sides but all of them.
    void addNode(const GeneTree& tree, const GeneNode* node, std::vector<const uint64_t*>& sides, const uint64_t* below)
    {
        if (tree.rooted || (node == tree.root && sides.size() == 2)) {
            addUnions(sides, sides.size());
            return;
        }
        if (node != tree.root) {
            for (size_t w = 0; w < words; ++w) scratch[w] = ~below[w] & whole[w];
            sides.push_back(scratch.data());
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
    void addUnions(const std::vector<const uint64_t*>& sides, size_t largest)
    {
        const unsigned d = static_cast<unsigned>(sides.size());
        unions.resize((size_t(1) << d) * words);
        std::fill(unions.begin(), unions.begin() + static_cast<std::ptrdiff_t>(words), 0);
        for (unsigned members = 1; members < (1u << d); ++members) {
            uint64_t* own = &unions[members * words];
            const uint64_t* rest = &unions[(members & (members - 1)) * words];
            const uint64_t* side = sides[static_cast<size_t>(std::countr_zero(members))];
            for (size_t w = 0; w < words; ++w) own[w] = rest[w] | side[w];
            const unsigned count = static_cast<unsigned>(std::popcount(members));
            if (count >= 2 && count <= largest) cladeOf(own);
        }
    }

    const uint64_t* bitsOf(int c) const { return &cladeBits[static_cast<size_t>(c) * words]; }

    size_t hashOf(const uint64_t* bits) const
    {
        uint64_t h = 14695981039346656037ull;
        for (size_t w = 0; w < words; ++w) h = (h ^ bits[w]) * 1099511628211ull + (h >> 29);
        return static_cast<size_t>(h ^ (h >> 32));
    }

    // The slot of the set bits in the open table: its clade's, or the free one where it would go.
    size_t slotOf(const uint64_t* bits) const
    {
        size_t slot = hashOf(bits) & (slots.size() - 1);
        while (slots[slot] >= 0 && !sameSet(bits, bitsOf(slots[slot]))) slot = (slot + 1) & (slots.size() - 1);
        return slot;
    }

    bool sameSet(const uint64_t* a, const uint64_t* b) const
    {
        for (size_t w = 0; w < words; ++w)
            if (a[w] != b[w]) return false;
        return true;
    }

    // The clade of the set bits, added when new.
    int cladeOf(const uint64_t* bits)
    {
        const size_t slot = slotOf(bits);
        if (slots[slot] >= 0) return slots[slot];
        const int c = static_cast<int>(sizes.size());
        cladeBits.insert(cladeBits.end(), bits, bits + words);
        int size = 0;
        for (size_t w = 0; w < words; ++w) size += std::popcount(bits[w]);
        sizes.push_back(size);
        cladeNodes.push_back(nullptr);
        slots[slot] = c;
        if (2 * sizes.size() > slots.size()) grow();
        return c;
    }

    void grow()
    {
        slots.assign(slots.size() * 2, -1);
        for (int c = 0; c < static_cast<int>(sizes.size()); ++c) {
            size_t slot = hashOf(bitsOf(c)) & (slots.size() - 1);
            while (slots[slot] >= 0) slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = c;
        }
    }

    // Every way of cutting clade c in two clades, the part with its first leaf first.
    std::vector<std::array<int, 2>> splitsOf(int c, const std::vector<std::vector<int>>& cladesWithLeaf)
    {
        const uint64_t* all = bitsOf(c);
        size_t firstLeaf = 0;
        while (!(all[firstLeaf / 64] >> (firstLeaf % 64) & 1)) ++firstLeaf;
        std::vector<std::array<int, 2>> splits;
        // The clades with the first leaf come by size: the smaller ones first.
        for (int a : cladesWithLeaf[firstLeaf]) {
            if (sizes[static_cast<size_t>(a)] >= sizes[static_cast<size_t>(c)]) break;
            const uint64_t* part = bitsOf(a);
            bool inside = true;
            for (size_t w = 0; w < words && inside; ++w) {
                inside = (part[w] & ~all[w]) == 0;
                scratch[w] = all[w] & ~part[w];
            }
            if (!inside) continue;
            const int rest = slots[slotOf(scratch.data())];
            if (rest >= 0) splits.push_back({a, rest});
        }
        return splits;
    }

    GeneTree& first;
    const bool polytomyUnions;
    const std::function<std::string(size_t)>& treeName;
    const size_t words;
    std::vector<uint64_t> whole, scratch;
    std::vector<uint64_t> down, unions;  // of the tree being added, of the node being added
    std::vector<const uint64_t*> sides;  // of the node being added
    std::unordered_map<std::string, size_t> leafOfName;
    std::vector<uint64_t> cladeBits;  // by number, in the order they occur
    std::vector<int> sizes;           // their numbers of leaves
    std::vector<GeneNode*> cladeNodes;
    std::vector<int> slots;  // of the open table: a clade's number, -1 for none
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

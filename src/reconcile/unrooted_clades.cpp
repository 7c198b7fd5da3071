#include "reconcile/unrooted_clades.h"

#include <array>
#include <bit>
#include <unordered_map>
#include <unordered_set>

#include "base/traversal.h"
#include "tree/polytomies.h"

namespace {

class UnrootedClades {
public:
    explicit UnrootedClades(GeneTree& tree) : tree(tree) {}

    CladeSet build()
    {
        forEachPostOrder(tree.root, [&](GeneNode* node) {
            if (!node->resolving) addBelow(node);
        });
        forEachPreOrder(tree.root, [&](GeneNode* node) {
            if (!node->resolving && !node->isLeaf()) addAbove(node);
        });
        for (GeneNode* node : tree.nodes) {
            if (node->resolving || node == tree.root) continue;
            // The edge between the root's two children is listed once, at child 0.
            if (rootChildren.size() == 2 && node == rootChildren[1]) continue;
            rootSplits.push_back({down.at(node), up.at(node)});
        }
        CladeSet::Clade whole{tree.root, static_cast<int>(set.splits.size()), static_cast<int>(rootSplits.size()), -1};
        set.splits.insert(set.splits.end(), rootSplits.begin(), rootSplits.end());
        set.clades.push_back(whole);
        return std::move(set);
    }

private:
    int addLeaf(GeneNode* leaf)
    {
        set.clades.push_back({leaf, 0, 0, -1});
        return static_cast<int>(set.clades.size()) - 1;
    }

    // The clades below node: its subtree and the unions of its children's
    // subtrees; at a root of three or more children, every union of them.
    void addBelow(GeneNode* node)
    {
        if (node->isLeaf()) {
            down[node] = addLeaf(node);
            return;
        }
        const std::vector<GeneNode*> children = polytomyAt(node).children;
        const unsigned k = static_cast<unsigned>(children.size());
        if (node == tree.root) {
            rootChildren = children;
            if (k == 2) return;
        }
        // The neighbour above is the last part, bit k, of a node other than the root.
        const unsigned parts = node == tree.root ? k : k + 1;
        std::vector<int>& cladeOfSet = sets[node];
        cladeOfSet.assign(size_t(1) << parts, -1);
        for (unsigned i = 0; i < k; ++i) cladeOfSet[size_t(1) << i] = down.at(children[i]);
        if (node == tree.root) {
            addUnions(set, -1, cladeOfSet, 1, (1u << parts) - 1);
            addRootings(cladeOfSet, parts);
            return;
        }
        addUnions(set, -1, cladeOfSet, 1, 1u << k);
        down[node] = cladeOfSet[(size_t(1) << k) - 1];
        set.clades[static_cast<size_t>(down[node])].node = node;
    }

    // The clades of node's neighbourhood that hold the neighbour above, and
    // so the clade above each child: all of node's neighbours but the child.
    void addAbove(GeneNode* node)
    {
        if (node == tree.root && rootChildren.size() == 2) {
            up[rootChildren[0]] = down.at(rootChildren[1]);
            up[rootChildren[1]] = down.at(rootChildren[0]);
            return;
        }
        const std::vector<GeneNode*> below = node == tree.root ? rootChildren : polytomyAt(node).children;
        const unsigned k = static_cast<unsigned>(below.size());
        std::vector<int>& cladeOfSet = sets.at(node);
        const unsigned parts = node == tree.root ? k : k + 1;
        const unsigned full = (1u << parts) - 1;
        if (node != tree.root) {
            cladeOfSet[size_t(1) << k] = up.at(node);
            addUnions(set, -1, cladeOfSet, (1u << k) + 1, full);
            addRootings(cladeOfSet, parts);
        }
        for (unsigned i = 0; i < k; ++i) {
            const int above = cladeOfSet[full ^ (1u << i)];
            up[below[i]] = above;
            if (node != tree.root) set.clades[static_cast<size_t>(above)].node = node;
        }
    }

    // The roots inside a node of four or more neighbours: every parting of
    // them, two or more against two or more, the part with the first one first.
    void addRootings(const std::vector<int>& cladeOfSet, unsigned parts)
    {
        const unsigned full = (1u << parts) - 1;
        for (unsigned members = 1; members < full; members += 2)
            if (std::popcount(members) >= 2 && std::popcount(full ^ members) >= 2)
                rootSplits.push_back({cladeOfSet[members], cladeOfSet[full ^ members]});
    }

    GeneTree& tree;
    CladeSet set;
    std::unordered_map<const GeneNode*, int> down;  // a node's subtree
    std::unordered_map<const GeneNode*, int> up;    // every leaf outside a node's subtree
    std::unordered_map<const GeneNode*, std::vector<int>> sets;  // the unions at each inner node
    std::vector<GeneNode*> rootChildren;
    std::vector<std::array<int, 2>> rootSplits;
};

}  // namespace

CladeSet unrootedCladesOf(GeneTree& tree) { return UnrootedClades(tree).build(); }

void linkChosenTree(GeneTree& tree, const CladeSet& set, const std::vector<int>& chosen)
{
    auto splitOf = [&](int c) {
        const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
        return set.splits[static_cast<size_t>(clade.firstSplit + chosen[static_cast<size_t>(c)])];
    };
    std::vector<int> reached = {set.root()};
    for (size_t i = 0; i < reached.size(); ++i) {
        if (set.isLeaf(reached[i])) continue;
        for (int part : splitOf(reached[i])) reached.push_back(part);
    }
    std::vector<GeneNode*> nodeOf(set.clades.size(), nullptr);
    std::unordered_set<const GeneNode*> named;
    for (int c : reached) {
        GeneNode* node = c == set.root() ? tree.root : set.clades[static_cast<size_t>(c)].node;
        if (!node) continue;
        nodeOf[static_cast<size_t>(c)] = node;
        named.insert(node);
    }
    std::vector<GeneNode*> left;
    for (GeneNode* node : tree.nodes)
        if (!node->isLeaf() && !named.count(node)) left.push_back(node);
    size_t next = 0;
    for (int c : reached)
        if (!nodeOf[static_cast<size_t>(c)]) nodeOf[static_cast<size_t>(c)] = left[next++];
    for (int c : reached) {
        if (set.isLeaf(c)) continue;
        GeneNode* node = nodeOf[static_cast<size_t>(c)];
        const std::array<int, 2> split = splitOf(c);
        for (int side = 0; side < 2; ++side) {
            GeneNode* child = nodeOf[static_cast<size_t>(split[static_cast<size_t>(side)])];
            node->setChild(side, child);
            child->setParent(node);
        }
    }
}

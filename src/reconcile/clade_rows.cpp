#include "reconcile/clade_rows.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/traversal.h"

namespace {

// Where the nodes of the tree lie: leaves left to right, nodes in post-order,
// and their depths.
struct TreeOrder {
    explicit TreeOrder(GeneNode* root)
    {
        walkTree(
            root,
            [&](GeneNode* node) {
                depth[node] = node == root ? 0 : depth.at(node->parent()) + 1;
                if (node->isLeaf()) leafRank.emplace(node, static_cast<int>(leafRank.size()));
            },
            [](GeneNode*) {}, [&](GeneNode* node) { postRank.emplace(node, static_cast<int>(postRank.size())); });
    }
    GeneNode* lca(GeneNode* a, GeneNode* b) const
    {
        while (depth.at(a) > depth.at(b)) a = a->parent();
        while (depth.at(b) > depth.at(a)) b = b->parent();
        while (a != b) a = a->parent(), b = b->parent();
        return a;
    }

    std::unordered_map<const GeneNode*, int> leafRank, postRank, depth;
};

// The largest nodes of the tree that the union of a and b, each such a list
// in the tree's order, is made of, in the tree's order: the two children of
// a node, side by side, are the node.
std::vector<GeneNode*> joined(const std::vector<GeneNode*>& a, const std::vector<GeneNode*>& b, const TreeOrder& order)
{
    std::vector<GeneNode*> all(a);
    all.insert(all.end(), b.begin(), b.end());
    std::sort(all.begin(), all.end(), [&](GeneNode* x, GeneNode* y) {
        return order.leafRank.at(x->leftLeaf) < order.leafRank.at(y->leftLeaf);
    });
    std::vector<GeneNode*> parts;
    for (GeneNode* node : all) {
        parts.push_back(node);
        while (parts.size() >= 2) {
            GeneNode* right = parts.back();
            GeneNode* left = parts[parts.size() - 2];
            GeneNode* parent = right->parent();
            if (!parent || parent != left->parent() || parent->child(0) != left) break;
            parts.pop_back();
            parts.back() = parent;
        }
    }
    return parts;
}

void appendLabel(std::string& out, const GeneNode* node)
{
    if (node->isLeaf()) {
        out += node->name();
        return;
    }
    out += 'm';
    out += std::to_string(node->idx + 1);
}

// A node of its own for a clade made of parts, with its name and outer leaves.
GeneNode* cladeNode(const std::vector<GeneNode*>& parts, std::deque<GeneNode>& own)
{
    GeneNode& node = own.emplace_back();
    node.idx = -1;
    std::string name;
    for (const GeneNode* part : parts) {
        if (!name.empty()) name += '+';
        appendLabel(name, part);
    }
    node.setName(std::move(name));
    node.leftLeaf = parts.front()->leftLeaf;
    node.rightLeaf = parts.back()->rightLeaf;
    return &node;
}

}  // namespace

SpaceRows rowsOfClades(const CladeSet& set, GeneNode* root, std::deque<GeneNode>& own)
{
    SpaceRows rows;
    const size_t n = set.clades.size();
    rows.gene.assign(n, nullptr);
    rows.root = set.root();
    rows.splits = set.splits;
    const TreeOrder order(root);
    std::vector<std::vector<GeneNode*>> parts(n);
    std::vector<int> rank(n);  // the post-order rank of the smallest node of the tree that holds the clade
    for (size_t c = 0; c < n; ++c) {
        const CladeSet::Clade& clade = set.clades[c];
        rows.firstSplit.push_back(clade.firstSplit);
        rows.splitCount.push_back(clade.splitCount);
        if (set.isLeaf(static_cast<int>(c))) {
            parts[c] = {clade.node};
        } else {
            const auto [a, b] = set.splits[static_cast<size_t>(clade.firstSplit)];
            parts[c] = joined(parts[static_cast<size_t>(a)], parts[static_cast<size_t>(b)], order);
        }
        const std::vector<GeneNode*>& made = parts[c];
        rows.gene[c] = made.size() == 1 ? made[0] : cladeNode(made, own);
        rank[c] = order.postRank.at(made.size() == 1 ? made[0] : order.lca(made.front(), made.back()));
    }
    // A clade's parts hold their own smallest nodes, which come no later in
    // post-order; among equal ranks the set has the parts first.
    rows.upward.resize(n);
    std::iota(rows.upward.begin(), rows.upward.end(), 0);
    std::stable_sort(rows.upward.begin(), rows.upward.end(),
                     [&](int x, int y) { return rank[static_cast<size_t>(x)] < rank[static_cast<size_t>(y)]; });
    rows.downward.assign(rows.upward.rbegin(), rows.upward.rend());
    return rows;
}

#include "reconcile/clade_rows.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "base/traversal.h"

namespace {

// Where the clades of polytomy p lie in the tree: the children as bits
// (child i the bit i), each union by its set of children.
struct PolytomyClades {
    std::unordered_map<const GeneNode*, unsigned> bitOf;
    std::unordered_map<unsigned, int> cladeOf;
    std::vector<unsigned> members;  // by clade of the polytomy's unions
};

PolytomyClades placeClades(const CladeSet& set, int p)
{
    PolytomyClades place;
    const Polytomy& polytomy = set.polytomies[static_cast<size_t>(p)];
    for (size_t i = 0; i < polytomy.children.size(); ++i) place.bitOf[polytomy.children[i]] = 1u << i;
    place.members.assign(set.clades.size(), 0);
    for (size_t c = 0; c < set.clades.size(); ++c) {
        const CladeSet::Clade& clade = set.clades[c];
        if (clade.polytomy != p) continue;
        unsigned members = 0;
        for (int part : set.splits[static_cast<size_t>(clade.firstSplit)]) {
            const CladeSet::Clade& of = set.clades[static_cast<size_t>(part)];
            members |= of.polytomy == p ? place.members[static_cast<size_t>(part)] : place.bitOf.at(of.node);
        }
        place.members[c] = members;
        place.cladeOf[members] = static_cast<int>(c);
    }
    return place;
}

// The children of the polytomy's node and of its made nodes, as the tree links them.
unsigned membersBelow(GeneNode* node, const PolytomyClades& place, std::vector<std::pair<GeneNode*, unsigned>>& made)
{
    const auto child = place.bitOf.find(node);
    if (child != place.bitOf.end()) return child->second;
    const unsigned members = membersBelow(node->child(0), place, made) | membersBelow(node->child(1), place, made);
    made.push_back({node, members});
    return members;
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

}  // namespace

SpaceRows rowsOfClades(const CladeSet& set, std::deque<GeneNode>& own)
{
    SpaceRows rows;
    const int n = static_cast<int>(set.clades.size());
    rows.gene.assign(static_cast<size_t>(n), nullptr);
    rows.root = set.root();
    std::unordered_map<const GeneNode*, int> cladeOfNode;  // of leaves and input nodes
    std::vector<std::vector<int>> unions(set.polytomies.size());
    for (int c = 0; c < n; ++c) {
        const CladeSet::Clade& clade = set.clades[static_cast<size_t>(c)];
        rows.gene[static_cast<size_t>(c)] = clade.node;
        rows.firstSplit.push_back(clade.firstSplit);
        rows.splitCount.push_back(clade.splitCount);
        if (clade.polytomy >= 0) unions[static_cast<size_t>(clade.polytomy)].push_back(c);
        else cladeOfNode[clade.node] = c;
    }
    std::unordered_map<const GeneNode*, int> polytomyOf;
    for (size_t p = 0; p < set.polytomies.size(); ++p) polytomyOf[set.polytomies[p].node] = static_cast<int>(p);
    // Upward as the tree is linked now: its input nodes in post-order, a
    // polytomy's unions in the set's order at its node.
    forEachPostOrder(set.clades.back().node, [&](GeneNode* node) {
        if (node->resolving) return;
        const auto polytomy = polytomyOf.find(node);
        if (polytomy == polytomyOf.end()) rows.upward.push_back(cladeOfNode.at(node));
        else for (int c : unions[static_cast<size_t>(polytomy->second)]) rows.upward.push_back(c);
    });
    rows.downward.assign(rows.upward.rbegin(), rows.upward.rend());
    rows.splits = set.splits;
    std::unordered_map<const GeneNode*, int> leafRank;  // left to right in the tree
    forEachPreOrder(set.clades.back().node, [&](GeneNode* node) {
        if (node->isLeaf()) leafRank.emplace(node, static_cast<int>(leafRank.size()));
    });
    auto before = [&](const GeneNode* a, const GeneNode* b) { return leafRank.at(a) < leafRank.at(b); };
    for (int p = 0; p < static_cast<int>(set.polytomies.size()); ++p) {
        const Polytomy& polytomy = set.polytomies[static_cast<size_t>(p)];
        const PolytomyClades place = placeClades(set, p);
        // The made nodes below a polytomy are unions of its children: at most
        // as deep as it has children, so the recursion stays shallow.
        std::vector<std::pair<GeneNode*, unsigned>> made;
        membersBelow(polytomy.node, place, made);
        for (const auto& [node, members] : made) rows.gene[static_cast<size_t>(place.cladeOf.at(members))] = node;
        for (int c = 0; c < n; ++c) {
            if (set.clades[static_cast<size_t>(c)].polytomy != p || rows.gene[static_cast<size_t>(c)]) continue;
            GeneNode& node = own.emplace_back();
            node.idx = -1;
            std::string name;
            for (size_t i = 0; i < polytomy.children.size(); ++i) {
                if (!(place.members[static_cast<size_t>(c)] >> i & 1)) continue;
                GeneNode* child = polytomy.children[i];
                if (!name.empty()) name += '+';
                appendLabel(name, child);
                // The children's leaves lie in blocks in the tree's order.
                if (!node.leftLeaf || before(child->leftLeaf, node.leftLeaf)) node.leftLeaf = child->leftLeaf;
                if (!node.rightLeaf || before(node.rightLeaf, child->rightLeaf)) node.rightLeaf = child->rightLeaf;
            }
            node.setName(std::move(name));
            rows.gene[static_cast<size_t>(c)] = &node;
        }
    }
    return rows;
}

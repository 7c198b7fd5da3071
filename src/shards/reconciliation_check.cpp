/*
 * Recomputes what stored reconciliations claim instead of believing it. checkReconciliation walks
 * the nodes with children before parents, derives each event's losses from the species tree with
 * eventLosses, tests transfers with admitsTransfer and sums the cost. checkSupports tests the
 * event supports of all optimal reconciliations against their total count, then looks up the
 * events of given reconciliations among them. Both return an empty string when all holds, else the
 * reason for the first mismatch.
 */
#include "shards/reconciliation_check.h"

#include <set>
#include <tuple>
#include <unordered_map>

#include <gmpxx.h>

#include "recipients/RecipientScan.h"

// Under the rule other than Incomparable, a parent or child of s is refused and the time spans of
// s and x decide the rest. Callers rule out s = 0 first, as the root has no parent to compare
// with.
bool admitsTransfer(const SpeciesIndex& species, RecipientRule rule, int s, int x)
{
    if (x == 0 || x == s) return false;  // neither rule admits the root or s itself
    if (rule == RecipientRule::Incomparable) return species.incomparable(s, x);
    if (species.parent[x] == s || x == species.parent[s]) return false;
    return transferTimesMeet(species.top[s], species.bottom[s], species.top[x], species.bottom[x]);
}

namespace {

// The losses of an event at s whose children land at left and right, or -1
// when the event cannot place them there.
int eventLosses(const SpeciesIndex& species, const ReconciledNode& node)
{
    const int s = node.species, left = node.leftSpecies, right = node.rightSpecies;
    const int leftEdges = species.depth[left] - species.depth[s], rightEdges = species.depth[right] - species.depth[s];
    auto below = [&](int a, int v) { return a >= 0 && species.isAncestorOrSelf(a, v); };
    switch (node.event) {
    case SpeciationEvent: {
        const int s1 = species.child0[s], s2 = species.child1[s];
        if (s1 < 0 || !((below(s1, left) && below(s2, right)) || (below(s2, left) && below(s1, right)))) return -1;
        // The first edge on each side is the speciation itself and loses nothing. With s at depth
        // 2 and children at depths 3 and 5 this gives 0 + 2 = 2 losses, where a duplication gives
        // 1 + 3 = 4.
        return leftEdges - 1 + rightEdges - 1;
    }
    case DuplicationEvent:
        if (!below(s, left) || !below(s, right) || node.recipient != -1 || node.transferredChild != -1) return -1;
        return leftEdges + rightEdges;
    case TransferEvent: {
        // The moved child must land exactly on the recipient, so only the path to the kept child
        // can have losses.
        const int moved = node.transferredChild == 0 ? left : right, kept = node.transferredChild == 0 ? right : left;
        if (s == 0 || node.recipient != moved || !below(s, kept)) return -1;
        return node.transferredChild == 0 ? rightEdges : leftEdges;
    }
    case LeafEvent: return -1;
    }
    return -1;
}

}  // namespace

// nodes must list children before their parents, since a child not yet in placed is refused.
// totals is reset here and is complete only when the result is empty.
std::string checkReconciliation(const std::vector<ReconciledNode>& nodes, const SpeciesIndex& species,
                                const RunSettings& settings, EventTotals& totals)
{
    totals = EventTotals{};
    std::unordered_map<const GeneNode*, int> placed;  // the species of each gene node seen
    placed.reserve(nodes.size());
    const long long D = settings.costs.duplication, T = settings.costs.transfer, L = settings.costs.loss;
    for (const ReconciledNode& node : nodes) {
        const GeneNode* gene = node.gene;
        placed[gene] = node.species;
        if (gene->isLeaf()) {
            if (node.event != LeafEvent || node.losses != 0 || node.leftSpecies != -1 || node.rightSpecies != -1 ||
                !gene->primaryMapping || gene->primaryMapping->idx != node.species)
                return "a gene leaf is not at its species";
            continue;
        }
        const auto child0 = placed.find(gene->child(0)), child1 = placed.find(gene->child(1));
        if (child0 == placed.end() || child1 == placed.end() || child0->second != node.leftSpecies ||
            child1->second != node.rightSpecies)
            return "an event's children are not where it places them";
        const int losses = eventLosses(species, node);
        if (losses < 0 || losses != node.losses) return "an event does not fit the species tree";
        totals.losses += losses;
        if (node.event == DuplicationEvent) ++totals.duplications;
        if (node.event == TransferEvent) {
            const int s = node.species, x = node.recipient;
            if (!admitsTransfer(species, settings.recipients, s, x)) return "a transfer goes to a species the rule does not admit";
            ++totals.transfers;
            // Edges from s to x through their common ancestor: depths 3 and 4 with the ancestor at
            // depth 1 give 3 + 4 - 2 = 5. Starting from the parent of s matters only for an x
            // below s, where the path then turns one level above s and is two edges longer.
            const int distance = species.depth[s] + species.depth[x] - 2 * species.lcaDepth(species.parent[s], x);
            totals.cost += settings.transferCost.extra(distance);
        }
    }
    // Added to the distance extras summed in the loop. Costs 2, 3 and 1 with one duplication, one
    // transfer and four losses add 2 + 3 + 4 = 9.
    totals.cost += D * totals.duplications + T * totals.transfers + L * totals.losses;
    return "";
}

// counts runs parallel to supports and is summed with GMP, as the number of optimal
// reconciliations can outgrow 64 bits. Each of them gives an inner gene node exactly one event, so
// the counts of one node must add up to total.
std::string checkSupports(const std::vector<EventSupport>& supports, const std::vector<std::string>& counts,
                          const std::string& total, const std::vector<GeneNode*>& postOrder,
                          const SpeciesIndex& species, RecipientRule rule,
                          const std::vector<const std::vector<ReconciledNode>*>& optimal)
{
    std::unordered_map<const GeneNode*, int> position;
    int innerNodes = 0;
    for (const GeneNode* gene : postOrder) {
        // The right side is evaluated first (C++17), so positions start at 0.
        position[gene] = static_cast<int>(position.size());
        innerNodes += !gene->isLeaf();
    }
    using Key = std::tuple<int, int, int, int>;  // gene's position, kind, species, recipient
    std::set<Key> events;
    const mpz_class all(total);
    mpz_class sum = 0;
    int genes = 0;
    for (size_t k = 0; k < supports.size(); ++k) {
        const EventSupport& event = supports[k];
        const Key key{position.at(event.gene), event.kind, event.species, event.recipient};
        // Keys must rise strictly, which also refuses duplicates and keeps the events of one gene
        // node together. The last key of the set is therefore always the previous support.
        if (!events.empty() && !(*events.rbegin() < key)) return "the supports are out of order";
        if (event.kind == SpeciationEvent && species.isLeaf(event.species))
            return "a support is of a speciation at a species leaf";
        if (event.kind == TransferEvent &&
            (event.species == 0 || !admitsTransfer(species, rule, event.species, event.recipient)))
            return "a support is of a transfer the rule does not admit";
        // A new gene node closes the sum of the one before. With a total of 6, counts 4 and 2
        // pass, while 4 alone is refused when the next node begins.
        if (events.empty() || std::get<0>(*events.rbegin()) != std::get<0>(key)) {
            if (!events.empty() && sum != all) return "the supports of a gene node do not add up to the total";
            sum = 0;
            ++genes;
        }
        sum += mpz_class(counts[k]);
        events.insert(key);
    }
    // The last node's sum has no successor to close it, so it is tested here.
    if (sum != all || genes != innerNodes) return "the supports of a gene node do not add up to the total";
    for (const std::vector<ReconciledNode>* nodes : optimal)
        for (const ReconciledNode& node : *nodes)
            if (!node.gene->isLeaf() &&
                !events.count(Key{position.at(node.gene), node.event, node.species, node.recipient}))
                return "an event of an optimal reconciliation has no support";
    return "";
}

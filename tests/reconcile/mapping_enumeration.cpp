/*
 * Walks through all n^k placements of a gene tree's k inner nodes on n species nodes by counting
 * in base n, and prices each placement node by node before handing it to the visitor.
 */
#include "reconcile/mapping_enumeration.h"

std::vector<CostCase> spaceCostCases()
{
    std::vector<CostCase> cases = kCostCases;
    cases.push_back({"TransferBelowCostsADuplication", {3, 1, 1, 0, 10, 1}});
    cases.push_back({"FreeLossesCheapTransfers", {2, 1, 0, 0, 10, 1}});
    return cases;
}

void forEachMapping(const DtlModel& model, const ModelTree& gene,
                    const std::function<void(int total, const std::vector<int>& mapping,
                                             const std::vector<int>& inner, const EventChoices& choices)>& visit)
{
    std::vector<int> inner, mapping(gene.size(), -1);
    for (int v = 0; v < gene.size(); ++v) {
        if (gene.isLeaf(v)) mapping[v] = model.speciesByName(gene.names[v]);
        else inner.push_back(v);
    }
    const int n = model.species.size();
    // Once the mapping is fixed, a node's cost depends only on its own species and its children's,
    // so each minimum is found independently.
    auto cheapest = [&](EventChoices& choices) {
        int total = 0;
        choices.assign(inner.size(), {});
        for (size_t i = 0; i < inner.size(); ++i) {
            const int v = inner[i], s = mapping[v], x1 = mapping[gene.child0[v]], x2 = mapping[gene.child1[v]];
            int best = DtlModel::Impossible;
            for (int kind = 0; kind < 3; ++kind)
                for (int r = kind == 2 ? 0 : -1; r < (kind == 2 ? n : 0); ++r) {
                    const int c = model.eventCost(kind, s, x1, x2, r);
                    if (c >= DtlModel::Impossible || c > best) continue;
                    if (c < best) choices[i].clear();
                    best = c;
                    choices[i].push_back({kind, r});
                }
            // Leaves the choices of this node and later ones empty.
            if (best >= DtlModel::Impossible) return DtlModel::Impossible;
            total += best;
        }
        return total;
    };
    std::vector<int> digit(inner.size(), 0);
    EventChoices choices;
    while (true) {
        for (size_t i = 0; i < inner.size(); ++i) mapping[inner[i]] = digit[i];
        const int total = cheapest(choices);
        visit(total, mapping, inner, choices);
        // Digit 0 turns fastest: with n = 3 and two inner nodes, (2,0) is followed by (0,1).
        // Without inner nodes, the single visit has total 0.
        size_t i = 0;
        while (i < digit.size() && ++digit[i] == n) digit[i++] = 0;
        if (i == digit.size()) break;
    }
}

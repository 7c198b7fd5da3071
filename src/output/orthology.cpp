#include "output/orthology.h"

#include <gmpxx.h>

const char* relationOf(EventKind event)
{
    switch (event) {
    case SpeciationEvent: return "orthologs";
    case DuplicationEvent: return "paralogs";
    case TransferEvent: return "xenologs";
    case LeafEvent: break;
    }
    return "";
}

std::vector<double> eventKindShares(const TreeReconciliation& tree)
{
    // Counts by gene idx: the supports name gene nodes, the shares go by position.
    std::vector<mpz_class> held(tree.tree->nodes.size());
    std::vector<EventKind> kind(tree.tree->nodes.size(), LeafEvent);
    for (const ReconciledNode& node : tree.nodes) kind[node.gene->idx] = node.event;
    // A clade that is no node of the tree (idx -1) has no pair of genes.
    for (const EventSupport& event : tree.space->supports)
        if (event.gene->idx >= 0 && event.kind == kind[event.gene->idx]) held[event.gene->idx] += mpz_class(event.count);
    const mpz_class total(tree.space->count);
    std::vector<double> shares(tree.nodes.size(), 0);
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (tree.nodes[i].event == LeafEvent) continue;
        mpq_class share(held[tree.nodes[i].gene->idx], total);
        share.canonicalize();
        shares[i] = share.get_d();
    }
    return shares;
}

#include "output/loss_chains.h"

#include <algorithm>

int childEntry(const OutputSpecies& species, const ReconciledNode& node, int side)
{
    if (node.event == TransferEvent && side == node.transferredChild) return node.recipient;
    if (node.event != SpeciationEvent) return node.species;
    int below = childMapping(node, side);
    // The mapping lies below node.species; the check only keeps a wrong input from looping.
    while (below >= 0 && species.parent[below] != node.species) below = species.parent[below];
    return below;
}

void lossChain(const OutputSpecies& species, int entry, int mapped, std::vector<LossStep>& steps)
{
    steps.clear();
    for (int below = mapped; below != entry;) {
        const int above = species.parent[below];
        if (above < 0) break;  // entry was not above mapped
        const int path = species.child0[above] == below ? 0 : 1;
        steps.push_back({above, path == 0 ? species.child1[above] : species.child0[above], path});
        below = above;
    }
    std::reverse(steps.begin(), steps.end());
}

// The hierarchical orthogroups of one gene family: at every species node, the
// genes that descend from each gene copy present at the lower end of its
// branch. A gene belongs to the group of a copy when its lineage comes down
// from that copy without a transfer; genes carried by a transfer belong to
// groups from the recipient's branch down only.
#pragma once

#include <vector>

#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "reconcile/TreeReconciliation.h"

struct Orthogroup {
    int species;             // species position
    std::vector<int> genes;  // positions of leaves in tree.nodes, in the gene tree's order
};

// By species position, and at one species by the position of the first gene.
std::vector<Orthogroup> familyOrthogroups(const TreeReconciliation& tree, const PostOrderLayout& layout,
                                          const OutputSpecies& species);

// The history of one gene family on each species branch: the lineages that
// enter it, the events on it and the lineages that leave its lower end.
#pragma once

#include <vector>

#include "output/OutputSpecies.h"
#include "output/PostOrderLayout.h"
#include "reconcile/TreeReconciliation.h"

struct BranchHistory {
    // At the top of the branch: the lineages its parent's speciations send
    // into it, lost ones included; 1 more on the branch where the family starts.
    long long copiesIn = 0;
    long long originations = 0;  // 1 on the branch of the gene tree's root
    long long duplications = 0, transfersOut = 0, transfersIn = 0;
    long long losses = 0;       // lineages that enter the branch and end on it
    long long speciations = 0;  // gene nodes with a speciation at the branch's lower end
    // At the lower end: the speciations there, those of the loss chains
    // included, or for a leaf the family's genes of that species.
    long long copiesOut = 0;

    bool empty() const
    {
        return copiesIn == 0 && originations == 0 && duplications == 0 && transfersOut == 0 && transfersIn == 0 &&
               losses == 0 && speciations == 0 && copiesOut == 0;
    }
};

// By species position. On every branch
// copiesOut = copiesIn + duplications + transfersIn - losses:
// a transfer leaves its donor's copy in place, and the origin is counted in copiesIn.
std::vector<BranchHistory> familyHistory(const TreeReconciliation& tree, const PostOrderLayout& layout,
                                         const OutputSpecies& species);

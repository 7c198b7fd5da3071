// Transfers counted by their donor and recipient species over all gene trees,
// for the arrows of the picture.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "output/svg/TransferPair.h"
#include "reconcile/TreeReconciliation.h"

class TransferPairCounts {
public:
    void add(const TreeReconciliation& tree);
    // The most frequent pairs, at most limit of them: by count, then by the
    // positions of donor and recipient, so equal counts come out the same way
    // in every run.
    std::vector<TransferPair> top(size_t limit) const;

private:
    std::map<std::pair<int, int>, long long> counts;
};

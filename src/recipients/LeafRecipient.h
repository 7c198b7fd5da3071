// The transfer searches of a gene leaf's cost row, 0 at the leaf's species
// and kUnreachableCost elsewhere: that species is the only candidate. Gives the
// answers of RecipientScan when no extra transfer cost is negative, so that
// no other node can come below kUnreachableCost.
#pragma once

#include "base/cost.h"
#include "recipients/RecipientPlan.h"

class LeafRecipient {
public:
    LeafRecipient(const RecipientPlan& plan, int species) : plan(plan), species(species) {}

    // As RecipientScan::bestOut.
    int bestOut(int s, int& recipient) const
    {
        // The root is never a recipient.
        if (species == 0 || !plan.admits(s, species)) return kUnreachableCost;
        const int value = plan.transferCost.varies() ? plan.transferCost.extra(plan.distance(s, species)) : 0;
        if (value >= kUnreachableCost) return kUnreachableCost;
        recipient = species;
        return value;
    }

private:
    const RecipientPlan& plan;
    const int species;
};

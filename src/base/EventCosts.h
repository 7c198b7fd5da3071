// The costs of the three events a reconciliation counts.
#pragma once

struct EventCosts {
    int duplication = 2;
    int transfer = 3;
    int loss = 1;

    // Losses as the report counts them: what the cost leaves after the
    // duplications and transfers (extra transfer costs included), or, when
    // losses are free, the lineages the back-track lost.
    long long reportedLosses(long long cost, long long duplications, long long transfers, long long lost) const
    {
        if (loss == 0) return lost;
        return (cost - duplications * duplication - transfers * transfer) / loss;
    }
};

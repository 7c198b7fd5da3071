// The candidate events of one cell and their costs, in the order they are
// offered: the pass, which keeps the cheapest, and the back-track, which
// finds again which of them the cell's draw chose, both offer them from here.
#pragma once

#include <cstdint>

#include "base/cost.h"
#include "reconcile/CostTables.h"

enum Candidate : uint8_t {
    NotComputed = 0,
    SpeciationS1S2 = 1,
    SpeciationS2S1,
    DuplicationLeftStaysRightS2,
    DuplicationLeftStaysRightS1,
    DuplicationRightStaysLeftS2,
    DuplicationRightStaysLeftS1,
    DuplicationBothStay,
    DuplicationS1S2,
    DuplicationS2S1,
    DuplicationBothS1,
    DuplicationBothS2,
    TransferRight,  // child 1 is transferred
    TransferLeft,   // child 0 is transferred
};

// The event kind of candidate c.
constexpr int candidateEvent[14] = {-1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2};

struct EventCostsWide {
    long long duplication, transfer, loss;
};

// Offers every candidate of the cell of species node s (s1, s2 its children,
// -1 at a leaf) to offer(Candidate, long long cost). rows1 and rows2 are the
// rows of children 0 and 1; outRight() and outLeft() give the cheapest
// transfer of child 1 and of child 0 out of the branch above s, asked only
// when s is not the root. Costs are summed in 64 bits: cells lie within
// INFCOST either way and the settings are ints, so no sum overflows.
template <class OutRight, class OutLeft, class Offer>
inline void offerCandidates(int s, int s1, int s2, CostRows rows1, CostRows rows2, const EventCostsWide& costs,
                            OutRight&& outRight, OutLeft&& outLeft, Offer&& offer)
{
    using Wide = long long;
    const Wide D = costs.duplication, T = costs.transfer, L = costs.loss;
    const int *cost1 = rows1.cost, *cost2 = rows2.cost, *sub1 = rows1.sub, *sub2 = rows2.sub;
    if (s1 >= 0) {
        offer(SpeciationS1S2, Wide(sub1[s1]) + sub2[s2]);
        offer(SpeciationS2S1, Wide(sub1[s2]) + sub2[s1]);
        offer(DuplicationLeftStaysRightS2, cost1[s] + L + sub2[s2] + D);
        offer(DuplicationLeftStaysRightS1, cost1[s] + L + sub2[s1] + D);
        offer(DuplicationRightStaysLeftS2, cost2[s] + L + sub1[s2] + D);
        offer(DuplicationRightStaysLeftS1, cost2[s] + L + sub1[s1] + D);
    }
    offer(DuplicationBothStay, Wide(cost1[s]) + cost2[s] + D);
    if (s1 >= 0) {
        offer(DuplicationS1S2, 2 * L + sub1[s1] + sub2[s2] + D);
        offer(DuplicationS2S1, 2 * L + sub1[s2] + sub2[s1] + D);
        offer(DuplicationBothS1, 2 * L + sub1[s1] + sub2[s1] + D);
        offer(DuplicationBothS2, 2 * L + sub1[s2] + sub2[s2] + D);
    }
    if (s != 0) {
        offer(TransferRight, Wide(sub1[s]) + outRight() + T);
        offer(TransferLeft, Wide(sub2[s]) + outLeft() + T);
    }
}

// The candidates a cell keeps, by the rule of the pass: a cheaper one
// replaces the list, an equal one joins it, and while nothing is cheaper
// than INFCOST every candidate joins.
struct CandidateList {
    Candidate list[13];
    int count = 0;
    long long min = INFCOST;

    void offer(Candidate c, long long value)
    {
        if (value < min) {
            min = value;
            count = 0;
            list[count++] = c;
        } else if (value == min || min == INFCOST) {
            list[count++] = c;
        }
    }
};

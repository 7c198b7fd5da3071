// The model of one cell: the candidate events of a gene node g mapped to a
// species node s, where each sends g's two children and what it costs. The
// pass sums each candidate's terms and keeps the cheapest; the back-track
// and the explorer of the optimal reconciliations compare them with the
// cell's minimum. An event or a cost is added here, once, for all of them.
//
// A candidate reads the rows of g's children (one per split of g into two
// children), so an engine that weighs several splits of a gene node offers
// the candidates of each. Every term is a cell of a child's row at s or at
// a child of s, so the candidates can also be summed over whole rows: the
// sweep of the row pass (row_sweep_loop.h) does so for those that move no
// child, and its tests hold it to this model.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/EventCosts.h"
#include "base/cost.h"
#include "reconcile/CostTables.h"
#include "reconcile/ReconciledNode.h"

// In the order they are offered: a cell's draw picks among its cheapest
// candidates in this order.
enum Candidate : uint8_t {
    SpeciationS1S2,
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
    candidateCount
};

// Where one child of g goes, seen from s and its children s1 and s2.
enum class Place : uint8_t {
    AtS,      // mapped to s itself: the child's cost cell at s
    BelowS,   // to s or below it, its lost lineages paid: its subtree cell at s
    BelowS1,  // into the subtree of s1: its subtree cell at s1
    BelowS2,  // into the subtree of s2
    Moved,    // transferred out of the branch above s: its cheapest recipient's cost cell, extra cost included
};

struct ChildWay {
    Place place;
    int8_t losses;  // lineages lost on the way into place, which the candidate pays
};

struct CandidateModel {
    EventKind event;
    ChildWay child[2];
    int8_t duplications, transfers;

    // Whether it sends a child below a child of s, so exists only at an inner species node.
    constexpr bool splitsS() const
    {
        for (const ChildWay& way : child)
            if (way.place == Place::BelowS1 || way.place == Place::BelowS2) return true;
        return false;
    }
    // The child it transfers out of the branch above s (which the root has not), or -1.
    constexpr int movedChild() const
    {
        return child[0].place == Place::Moved ? 0 : child[1].place == Place::Moved ? 1 : -1;
    }
};

inline constexpr CandidateModel candidateModel[candidateCount] = {
    // event            child 0                child 1              D  T
    {SpeciationEvent, {{Place::BelowS1, 0}, {Place::BelowS2, 0}}, 0, 0},   // SpeciationS1S2
    {SpeciationEvent, {{Place::BelowS2, 0}, {Place::BelowS1, 0}}, 0, 0},   // SpeciationS2S1
    {DuplicationEvent, {{Place::AtS, 0}, {Place::BelowS2, 1}}, 1, 0},      // DuplicationLeftStaysRightS2
    {DuplicationEvent, {{Place::AtS, 0}, {Place::BelowS1, 1}}, 1, 0},      // DuplicationLeftStaysRightS1
    {DuplicationEvent, {{Place::BelowS2, 1}, {Place::AtS, 0}}, 1, 0},      // DuplicationRightStaysLeftS2
    {DuplicationEvent, {{Place::BelowS1, 1}, {Place::AtS, 0}}, 1, 0},      // DuplicationRightStaysLeftS1
    {DuplicationEvent, {{Place::AtS, 0}, {Place::AtS, 0}}, 1, 0},          // DuplicationBothStay
    {DuplicationEvent, {{Place::BelowS1, 1}, {Place::BelowS2, 1}}, 1, 0},  // DuplicationS1S2
    {DuplicationEvent, {{Place::BelowS2, 1}, {Place::BelowS1, 1}}, 1, 0},  // DuplicationS2S1
    {DuplicationEvent, {{Place::BelowS1, 1}, {Place::BelowS1, 1}}, 1, 0},  // DuplicationBothS1
    {DuplicationEvent, {{Place::BelowS2, 1}, {Place::BelowS2, 1}}, 1, 0},  // DuplicationBothS2
    {TransferEvent, {{Place::BelowS, 0}, {Place::Moved, 0}}, 0, 1},        // TransferRight
    {TransferEvent, {{Place::Moved, 0}, {Place::BelowS, 0}}, 0, 1},        // TransferLeft
};

struct EventCostsWide {
    long long duplication, transfer, loss;
};

constexpr EventCostsWide wideCosts(const EventCosts& costs)
{
    return {costs.duplication, costs.transfer, costs.loss};
}

// What a candidate costs beyond its children's cells (and a moved child's extra cost).
constexpr long long fixedCost(const CandidateModel& model, const EventCostsWide& costs)
{
    return (model.child[0].losses + model.child[1].losses) * costs.loss + model.duplications * costs.duplication +
           model.transfers * costs.transfer;
}

// The species node whose cell of a child's row the place reads; none for Moved.
constexpr int placeSpecies(Place place, int s, int s1, int s2)
{
    return place == Place::BelowS1 ? s1 : place == Place::BelowS2 ? s2 : s;
}
constexpr bool placeBelow(Place place) { return place != Place::AtS; }

// Lineages a child following way loses when it lands on a node of depth
// landingDepth, s being at sDepth: those the candidate pays on the way in
// and those its subtree cell pays further down.
constexpr int lostLineages(const ChildWay& way, int landingDepth, int sDepth)
{
    if (way.place == Place::Moved) return 0;
    const int entered = way.place == Place::BelowS1 || way.place == Place::BelowS2 ? 1 : 0;
    return way.losses + landingDepth - sDepth - entered;
}

// The candidates of one group, in the order of Candidate.
struct CandidateGroup {
    Candidate list[candidateCount] = {};
    int count = 0;

    constexpr const Candidate* begin() const { return list; }
    constexpr const Candidate* end() const { return list + count; }
};

template <class Keep>
constexpr CandidateGroup candidatesWhere(Keep keep)
{
    CandidateGroup group;
    for (int c = 0; c < candidateCount; ++c)
        if (keep(candidateModel[c])) group.list[group.count++] = static_cast<Candidate>(c);
    return group;
}

// A cell offers the candidates that stay (those of a leaf species node when s
// is one), then, unless s is the root, those that move a child.
inline constexpr CandidateGroup stayingAtInner =
    candidatesWhere([](const CandidateModel& m) { return m.movedChild() < 0; });
inline constexpr CandidateGroup stayingAtLeaf =
    candidatesWhere([](const CandidateModel& m) { return m.movedChild() < 0 && !m.splitsS(); });
inline constexpr CandidateGroup moving = candidatesWhere([](const CandidateModel& m) { return m.movedChild() >= 0; });

constexpr bool offeredInOrder()
{
    for (const Candidate c : moving)
        if (candidateModel[c].splitsS() || c < stayingAtInner.count) return false;
    return stayingAtInner.count + moving.count == candidateCount;
}
static_assert(offeredInOrder(), "the candidates that move a child come last and read no child of s");

namespace candidate_detail {

// The cell of rows that place reads.
template <Place P, class Rows>
inline long long term(const Rows& rows, int s, int s1, int s2)
{
    if constexpr (P == Place::AtS) return rows.cost[s];
    if constexpr (P == Place::BelowS) return rows.sub[s];
    if constexpr (P == Place::BelowS1) return rows.sub[s1];
    if constexpr (P == Place::BelowS2) return rows.sub[s2];
}

template <const CandidateGroup& Group, class Offer, size_t... I>
inline void offerGroup(Offer& offerOne, std::index_sequence<I...>)
{
    (offerOne.template operator()<Group.list[I]>(), ...);
}

}  // namespace candidate_detail

// Offers every candidate of the cell of species node s (s1, s2 its children,
// -1 at a leaf) to offer(Candidate, long long cost). rows1 and rows2 are the
// rows of children 0 and 1. moved(child, rest), with child a
// std::integral_constant, gives the cost of child 0 or 1 transferred out of
// the branch above s, where rest is the sum of the candidate's other terms;
// it is asked only when s is not the root. Costs are summed in 64 bits:
// cells lie within kUnreachableCost either way and the settings are ints, so no sum
// overflows. Rows is CostRows or any other view whose cost and sub give cells by [].
template <class Rows, class Moved, class Offer>
inline void offerCandidates(int s, int s1, int s2, const Rows& rows1, const Rows& rows2, const EventCostsWide& costs,
                            Moved&& moved, Offer&& offer)
{
    using candidate_detail::term;
    auto offerOne = [&]<Candidate C>() {
        constexpr CandidateModel model = candidateModel[C];
        constexpr Place p0 = model.child[0].place, p1 = model.child[1].place;
        const long long fixed = fixedCost(model, costs);
        if constexpr (model.movedChild() < 0) {
            offer(C, term<p0>(rows1, s, s1, s2) + term<p1>(rows2, s, s1, s2) + fixed);
        } else if constexpr (model.movedChild() == 1) {
            const long long rest = term<p0>(rows1, s, s1, s2) + fixed;
            offer(C, rest + moved(std::integral_constant<int, 1>{}, rest));
        } else {
            const long long rest = term<p1>(rows2, s, s1, s2) + fixed;
            offer(C, rest + moved(std::integral_constant<int, 0>{}, rest));
        }
    };
    using candidate_detail::offerGroup;
    if (s1 >= 0) offerGroup<stayingAtInner>(offerOne, std::make_index_sequence<stayingAtInner.count>{});
    else offerGroup<stayingAtLeaf>(offerOne, std::make_index_sequence<stayingAtLeaf.count>{});
    if (s != 0) offerGroup<moving>(offerOne, std::make_index_sequence<moving.count>{});
}

// The subtree cell at s from the cell at s: the cell itself, or a child's
// subtree cell one lost lineage further when that is cheaper.
inline long long subtreeCell(long long cell, const int* sub, int s1, int s2, long long lossCost)
{
    if (s1 < 0) return cell;
    return std::min({cell, lossCost + sub[s1], lossCost + sub[s2]});
}

// The candidates a cell keeps, by the rule of the pass: a cheaper one
// replaces the list, an equal one joins it, and while nothing is cheaper
// than kUnreachableCost every candidate joins.
struct CandidateList {
    Candidate list[candidateCount];
    int count = 0;
    long long min = kUnreachableCost;

    void offer(Candidate c, long long value)
    {
        if (value < min) {
            min = value;
            count = 0;
            list[count++] = c;
        } else if (value == min || min == kUnreachableCost) {
            list[count++] = c;
        }
    }
};

// The event a cell chose: the candidate and where g's children are mapped.
struct CellEvent {
    int leftMapping;   // where child 0 is mapped
    int rightMapping;  // where child 1 is mapped
    int recipient;     // transfers: where the transferred child is mapped; -1 otherwise
    Candidate candidate;
};

// The event of candidate c at s: below(child, x) is where the child's
// cheapest subtree cell at x lies, recipientOf(child) where its cheapest
// transfer out of the branch above s lands.
template <class Below, class RecipientOf>
CellEvent cellEvent(Candidate c, int s, int s1, int s2, Below&& below, RecipientOf&& recipientOf)
{
    CellEvent event{s, s, -1, c};
    for (int k = 0; k < 2; ++k) {
        const Place place = candidateModel[c].child[k].place;
        int& mapping = k == 0 ? event.leftMapping : event.rightMapping;
        if (place == Place::Moved) mapping = event.recipient = recipientOf(k);
        else if (place != Place::AtS) mapping = below(k, placeSpecies(place, s, s1, s2));
    }
    return event;
}

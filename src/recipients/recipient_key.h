// A candidate transfer recipient as one 64-bit number: the cost in the high
// half (offset so that unsigned order is signed order) and the species node
// index in the low half. The smaller number is the cheaper node, and among
// equal costs the earlier node, which is the scan's tie rule; minima over
// sets of candidates are plain minima of these numbers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "base/cost.h"

using RecipientKey = uint64_t;

// Stands for an empty set of candidates; greater than every real key.
constexpr RecipientKey noRecipient = UINT64_MAX;

constexpr RecipientKey recipientKey(int value, int node)
{
    return (static_cast<RecipientKey>(static_cast<uint32_t>(value) ^ 0x80000000u) << 32) |
           static_cast<uint32_t>(node);
}

constexpr int keyValue(RecipientKey key) { return static_cast<int>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u); }

constexpr int keyNode(RecipientKey key) { return static_cast<int>(static_cast<uint32_t>(key)); }

// Keys below this one have a cost cheaper than kUnreachableCost.
constexpr RecipientKey reachableLimit = recipientKey(kUnreachableCost, 0);

// Enters key into list, the ascending list of the Keep cheapest distinct
// keys seen so far (padded with noRecipient). A key met twice is kept once,
// so that the list still holds Keep different nodes.
template <int Keep>
inline void keepCheapest(RecipientKey* list, RecipientKey key)
{
    for (int i = 0; i < Keep; ++i) {
        const RecipientKey here = list[i];
        list[i] = here < key ? here : key;
        key = here == key ? noRecipient : (here < key ? key : here);
    }
}

// Enters the keys of another such list.
template <int Keep>
inline void keepCheapestOf(RecipientKey* list, const RecipientKey* other)
{
    for (int i = 0; i < Keep && other[i] != noRecipient; ++i) keepCheapest<Keep>(list, other[i]);
}

// Calls body with std::integral_constant<int, keep>, for list lengths 1 to 5.
template <class Body>
void withKeep(int keep, Body body)
{
    switch (keep) {
    case 1: body(std::integral_constant<int, 1>{}); break;
    case 2: body(std::integral_constant<int, 2>{}); break;
    case 3: body(std::integral_constant<int, 3>{}); break;
    case 4: body(std::integral_constant<int, 4>{}); break;
    default: body(std::integral_constant<int, 5>{}); break;
    }
}
